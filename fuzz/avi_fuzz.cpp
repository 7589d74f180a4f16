// Reads its input as the start of an AVI file: the RIFF, list and main
// header checks that give an animation's frame size, streams and length,
// and the walk of its chunks that finds the kinds of its streams, its sound
// and its frames, each frame decoded.
#include "host/media/CXinAnimateWindow.h"
#include "host/media/XinAviStreams.h"
#include "host/native/XinSystem.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t width = 0, height = 0;
  (void)XinAviHeaderRead(reinterpret_cast<const char*>(data), int64_t(size), &width, &height);
  XinAviClip clip;
  (void)XinAviClipRead(reinterpret_cast<const char*>(data), int64_t(size), &clip);
  XinAviStreams streams;
  if (XinAviStreamsRead(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &streams) != 0)
    return 0;
  (void)XinAviWaveFile(streams);
  for (size_t frame = 0; frame < streams.frames.size() && frame < 16; ++frame)
    (void)XinAviFrameImage(streams, int32_t(frame));
  return 0;
}
