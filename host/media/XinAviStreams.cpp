/*
 * Reads the chunks of an AVI file in one forward pass and turns the streams found into a WAVE file
 * or a frame's image. XinAviStreamsRead checks the form header and runs a ChunkWalk, which
 * recurses into lists and fills the caller's XinAviStreams on the way. A stream's header and
 * format must come before its data, since data chunks are kept only for streams already chosen. A
 * failed walk clears the result, so the caller gets no half-read streams.
 */
#include "host/media/XinAviStreams.h"

#include "host/bitmap/XinDib.h"
#include "host/native/XinSystem.h"

#include <algorithm>

namespace {

//! Lists nest this deep at most (RIFF, "movi", "rec ", and some room).
constexpr int kMaxDepth = 8;

uint32_t Read32(QByteArrayView bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put32(QByteArray& bytes, uint32_t value) {
  for (int index = 0; index < 4; ++index)
    bytes += char((value >> (8 * index)) & 0xFF);
}

//! The stream number of a data chunk id ("01wb" → 1), or -1.
int StreamOf(QByteArrayView id) {
  if (id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9')
    return -1;
  return (id[0] - '0') * 10 + (id[1] - '0');
}

//! Whether a video format is one whose frames decode here: an information header of an
//! uncompressed bitmap with a size.
bool FramesDecode(QByteArrayView format) {
  const std::optional<XinDibHeader> header = DibHeaderRead(format.toByteArray());
  return header && header->size >= kDibInfoHeaderSize && header->compression == kDibCompressionNone &&
         header->width > 0 && header->height != 0;
}

class ChunkWalk {
public:
  ChunkWalk(QByteArrayView file, XinAviStreams* streams) : file_(file), streams_(streams) {}

  //! Walks the chunks of [begin, end); false when one runs past the end.
  bool Walk(qsizetype begin, qsizetype end, int depth) {
    qsizetype at = begin;
    while (end - at >= 8) {
      const QByteArrayView id = file_.sliced(at, 4);
      const uint32_t size = Read32(file_, at + 4);
      const qsizetype data = at + 8;
      // Compared in 64 bits, so that a size such as 0xFFFFFFFF cannot turn negative and pass.
      if (size > uint64_t(end - data))
        return false;
      if (id == "LIST") {
        // The form counts as level 1, so seven lists inside one another are read and an eighth
        // fails the walk.
        if (size < 4 || depth >= kMaxDepth)
          return false;
        // Counted before the list's own chunks are walked, so its header and format see their own
        // number; the first is 0.
        if (file_.sliced(data, 4) == "strl")
          ++stream_;
        if (!Walk(data + 4, data + qsizetype(size), depth + 1))
          return false;
      } else {
        Chunk(id, data, qsizetype(size));
      }
      // An odd size is followed by a pad byte that the size leaves out: 7 bytes of data move on by
      // 8.
      at = data + qsizetype(size) + qsizetype(size & 1);
    }
    return true;
  }

  int32_t Count() const { return stream_ + 1; }

private:
  void Chunk(QByteArrayView id, qsizetype data, qsizetype size) {
    if (id == "strh" && size >= 4 && stream_ >= 0) {
      const QByteArrayView type = file_.sliced(data, 4);
      stream_video_ = type == "vids";
      if (stream_video_)
        streams_->video = true;
      if (type == "auds" && !streams_->audio) {
        streams_->audio = true;
        audio_stream_ = stream_;
        streams_->sample_size = size >= 48 ? int32_t(Read32(file_, data + 44)) : 0;
      }
      return;
    }
    if (id == "strf" && stream_ >= 0 && stream_ == audio_stream_ && streams_->format.isEmpty()) {
      streams_->format = file_.sliced(data, size).toByteArray();
      return;
    }
    if (id == "strf" && stream_ >= 0 && stream_video_ && video_stream_ < 0 && FramesDecode(file_.sliced(data, size))) {
      video_stream_ = stream_;
      streams_->video_format = file_.sliced(data, size).toByteArray();
      return;
    }
    // StreamOf gives -1 for other ids, the same as an unset video_stream_, hence the test for 0 or
    // more.
    if ((id.sliced(2) == "db" || id.sliced(2) == "dc") && video_stream_ >= 0 && StreamOf(id) == video_stream_) {
      // An empty chunk is kept too, so that positions in the list stay frame numbers.
      streams_->frames.push_back(file_.sliced(data, size).toByteArray());
      return;
    }
    if (id.sliced(2) == "wb" && audio_stream_ >= 0 && StreamOf(id) == audio_stream_)
      streams_->samples += file_.sliced(data, size);
  }

  QByteArrayView file_;
  XinAviStreams* streams_;
  int stream_ = -1;
  bool stream_video_ = false; //!< the stream whose list is read is a video stream
  int audio_stream_ = -1;
  int video_stream_ = -1;
};

} // namespace

int32_t XinAviStreamsRead(QByteArrayView file, XinAviStreams* streams) {
  if (!streams)
    return kXinAviErrorBadFormat;
  *streams = XinAviStreams{};
  if (file.size() < 12 || file.sliced(0, 4) != "RIFF" || file.sliced(8, 4) != "AVI ")
    return kXinAviErrorBadFormat;
  // A form longer than the file is read as far as the file goes.
  const qsizetype end = qsizetype(std::min<uint64_t>(8 + uint64_t(Read32(file, 4)), uint64_t(file.size())));
  ChunkWalk walk(file, streams);
  if (!walk.Walk(12, end, 1)) {
    *streams = XinAviStreams{};
    return kXinAviErrorFileRead;
  }
  streams->count = walk.Count();
  return 0;
}

QByteArray XinAviWaveFile(const XinAviStreams& streams) {
  QByteArray wave("RIFF");
  const qsizetype formatPad = streams.format.size() & 1;
  // The form type takes 4 bytes and each chunk header 8: a 16-byte format with 6 bytes of samples
  // gives 4 + 8 + 16 + 0 + 8 + 6 = 42.
  Put32(wave, uint32_t(4 + 8 + streams.format.size() + formatPad + 8 + streams.samples.size()));
  wave += "WAVEfmt ";
  Put32(wave, uint32_t(streams.format.size()));
  wave += streams.format;
  if (formatPad)
    wave += '\0';
  wave += "data";
  Put32(wave, uint32_t(streams.samples.size()));
  wave += streams.samples;
  return wave;
}

QImage XinAviFrameImage(const XinAviStreams& streams, int32_t index) {
  if (streams.frames.empty() || index < 0)
    return QImage();
  // The index is held to the last frame, then searched downwards: with 3 frames, index 7 tries 2,
  // 1 and 0.
  for (size_t at = std::min<size_t>(size_t(index), streams.frames.size() - 1) + 1; at-- > 0;)
    if (!streams.frames[at].isEmpty())
      return DibToImage(streams.video_format + streams.frames[at]);
  return QImage();
}

bool XinAviSoundPlayable(const XinAviStreams& streams) {
  // The size test comes first, as it guards both reads; the tag is little-endian, so PCM is the
  // bytes 1, 0.
  return streams.format.size() >= 16 && uint8_t(streams.format[0]) == 1 && streams.format[1] == 0;
}
