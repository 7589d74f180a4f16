// The streams of an AVI file, read from its RIFF chunks, and the sound of its
// first audio stream as a WAVE file for the sound player.
//
// An AVI file is a RIFF form "AVI " of chunks (a 4-byte id, a 32-bit
// little-endian size, the data, padded to an even length); a "LIST" chunk
// holds a 4-byte list type, then chunks of its own:
//
//   RIFF "AVI "
//     LIST "hdrl"
//       "avih"  main header (frame time, frames, streams, width, height)
//       LIST "strl"  one per stream, in stream order
//         "strh"  stream header: type ("vids", "auds"), ..., sample size at +44
//         "strf"  stream format (for sound a wave format: tag, channels, rate...;
//                 for video a bitmap information header and its colour table)
//     LIST "movi"
//       "##wb" / "##db" / "##dc" ...  the data of stream ## (two decimal
//                            digits): sound, an uncompressed frame, a
//                            compressed one; also inside LIST "rec " chunks
//     "idx1"  index (not needed here)
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <cstdint>
#include <vector>

struct XinAviStreams {
  int32_t count = 0;       //!< the file's streams (its stream lists)
  bool video = false;      //!< the file has a stream of type "vids"
  bool audio = false;      //!< the file has a stream of type "auds" (the first one is read)
  int32_t sample_size = 0; //!< the audio stream's sample size in bytes (its header's)
  QByteArray format;       //!< the audio stream's format chunk
  QByteArray samples;      //!< the audio stream's data chunks, in file order
  //! The first video stream whose frames this platform decodes (uncompressed bitmaps): its
  //! format (information header and colour table) and its frames, one data chunk each, in file
  //! order. An empty chunk repeats the frame before it.
  QByteArray video_format;
  std::vector<QByteArray> frames;
};

//! Errors of reading an AVI file besides those of opening it (XinSystem.h): the platform's codes.
inline constexpr int32_t kXinAviErrorFileRead = int32_t(0x8004406Du);
inline constexpr int32_t kXinAviErrorNoData = int32_t(0x80044073u);
//! The largest audio sample the player takes (its buffers' size).
inline constexpr int32_t kXinAviMaxSampleSize = 16384;
//! The error of a sample size outside 1 to 16,384 bytes.
inline constexpr int32_t kXinAviErrorSampleSize = 16384;

//! 0 and the streams of the bytes of an AVI file; else its error: not an AVI
//! file (bad format), or a chunk that runs past the end (file read).
int32_t XinAviStreamsRead(QByteArrayView file, XinAviStreams* streams);
//! A WAVE file of the audio stream: "RIFF" "WAVE", its format as "fmt ", its samples as "data".
QByteArray XinAviWaveFile(const XinAviStreams& streams);
//! The image of the frame shown at the index: the last frame with data at or before it, decoded
//! with the video format; a null image when there is none or it does not decode.
QImage XinAviFrameImage(const XinAviStreams& streams, int32_t index);
//! Whether the format is plain PCM (format tag 1), which the sound player plays.
bool XinAviSoundPlayable(const XinAviStreams& streams);
