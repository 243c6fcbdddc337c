#pragma once
// Internal to engine/media: FFmpeg demuxing over our byte sources (a file, a bundle entry, a
// block of memory) through a custom AVIOContext, and decoding of a sound track into an AudioClip.
// Not for the game: it sees VideoPlayer and AudioClip only.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ByteSource.h"
#include "engine/base/Result.h"
#include "engine/media/AudioClip.h"

struct AVFormatContext;
struct AVIOContext;

namespace engine::media_detail {

class FormatInput {
 public:
  FormatInput() = default;
  ~FormatInput();
  FormatInput(const FormatInput&) = delete;
  FormatInput& operator=(const FormatInput&) = delete;

  // Opens the bytes as a media file and reads its stream information. `format` names the only
  // demuxer allowed ("wav", "ogg", "avi", ...; null lets FFmpeg probe). Once `*interrupt` turns
  // true (another thread may set it), every read fails, so a long open or scan ends soon.
  bool Open(ByteRange range, const char* format, std::string& error,
            const std::atomic<bool>* interrupt = nullptr);
  AVFormatContext* ctx() const { return fmt_; }

 private:
  struct Reader {
    ByteRange range;
    std::uint64_t pos = 0;
    const std::atomic<bool>* interrupt = nullptr;
  };
  static int Read(void* opaque, unsigned char* buf, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  Reader reader_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* fmt_ = nullptr;
};

// Decodes stream `stream` of an open input (from its current position) into a clip, converted to
// the clip format. At most `maxSeconds` are kept.
Result<std::shared_ptr<AudioClip>> DecodeAudioStream(FormatInput& input, int stream, std::string name,
                                                     double maxSeconds = 1800);
// Decodes several audio streams of an open input in one pass over its packets: one answer per
// stream, in the order given.
std::vector<Result<std::shared_ptr<AudioClip>>> DecodeAudioStreams(FormatInput& input,
                                                                   const std::vector<int>& streams,
                                                                   const std::vector<std::string>& names,
                                                                   double maxSeconds = 1800);

std::string AvError(int code);

}  // namespace engine::media_detail
