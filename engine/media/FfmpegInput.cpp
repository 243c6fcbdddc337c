/*
 * Feeds FFmpeg from a byte range and turns sound tracks into clips. FormatInput gives the demuxer
 * Read and Seek callbacks over one shared position and must stay alive while its context is in
 * use. DecodeAudioStreams reads the packets once and sends each to the decoders of its stream; a
 * decoder collects converted samples until Finish drains it and builds the clip. Failures inside a
 * decoder are kept as text in error_, which stops further work on that track without stopping the
 * others.
 */
#include "engine/media/FfmpegInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstdio>
#include <mutex>

namespace engine::media_detail {
namespace {
void QuietLibraryLog() {
  // Damaged input is reported through our error values; FFmpeg's own console chatter about it
  // would only repeat that on stderr.
  static std::once_flag once;
  // The log level is process-wide, so one call is enough, and call_once covers inputs opened on
  // several threads.
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}
}  // namespace

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

int FormatInput::Read(void* opaque, unsigned char* buf, int size) {
  auto* r = static_cast<Reader*>(opaque);
  if (r->interrupt && r->interrupt->load(std::memory_order_relaxed)) return AVERROR_EXIT;
  if (r->pos >= r->range.size) return AVERROR_EOF;
  // The last read is cut to what is left: a range of 100,000 bytes gives 65,536, then 34,464, then
  // end of file.
  std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), r->range.size - r->pos);
  if (!r->range.ReadAt(r->pos, buf, static_cast<std::size_t>(n))) return AVERROR(EIO);
  r->pos += n;
  return static_cast<int>(n);
}

std::int64_t FormatInput::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* r = static_cast<Reader*>(opaque);
  const auto size = static_cast<std::int64_t>(r->range.size);
  // A size query, which must not move the position.
  if (whence & AVSEEK_SIZE) return size;
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<std::int64_t>(r->pos);
      break;
    case SEEK_END:
      base = size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  // Bounding the offset first keeps the sum below from overflowing. With size 100 and position 40,
  // a relative seek of -50 gives -10 and is refused; a target of exactly 100 is allowed, and the
  // next read reports the end.
  if (offset > size || offset < -size) return AVERROR(EINVAL);
  std::int64_t target = base + offset;
  if (target < 0 || target > size) return AVERROR(EINVAL);
  r->pos = static_cast<std::uint64_t>(target);
  return target;
}

bool FormatInput::Open(ByteRange range, const char* format, std::string& error,
                       const std::atomic<bool>* interrupt) {
  QuietLibraryLog();
  // Filled before FFmpeg gets its address. The class cannot be copied or moved, so that address
  // holds for the object's life.
  reader_ = Reader{std::move(range), 0, interrupt};
  constexpr int kBuffer = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  io_ = avio_alloc_context(buffer, kBuffer, 0, &reader_, &FormatInput::Read, nullptr, &FormatInput::Seek);
  if (!io_) {
    av_free(buffer);
    error = "out of memory";
    return false;
  }
  fmt_ = avformat_alloc_context();
  fmt_->pb = io_;
  // Tells FFmpeg that io_ is ours, so closing the format context leaves it for the destructor to
  // free.
  fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (interrupt) {
    fmt_->interrupt_callback.callback = [](void* flag) {
      return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
    };
    fmt_->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(interrupt);
  }
  const AVInputFormat* ifmt = nullptr;
  if (format) {
    ifmt = av_find_input_format(format);
    if (!ifmt) {
      error = std::string("no demuxer for ") + format;
      return false;
    }
  }
  int rc = avformat_open_input(&fmt_, nullptr, ifmt, nullptr);
  if (rc < 0) {
    fmt_ = nullptr;  // freed by avformat_open_input
    error = "not a readable media file (" + AvError(rc) + ")";
    return false;
  }
  rc = avformat_find_stream_info(fmt_, nullptr);
  if (rc < 0) {
    error = "cannot read the stream information (" + AvError(rc) + ")";
    return false;
  }
  return true;
}

FormatInput::~FormatInput() {
  // The format context goes first because it reads through io_. The buffer is freed through io_,
  // since FFmpeg may have replaced the one allocated in Open.
  if (fmt_) avformat_close_input(&fmt_);
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
}

namespace {

// One sound track on its way into a clip.
class TrackDecoder {
 public:
  // A constructor cannot return an error, so callers check failed(). The default 1800 seconds
  // allow 79,380,000 frames, or 158,760,000 samples.
  TrackDecoder(AVFormatContext* fmt, int stream, std::string name, double maxSeconds)
      : stream_(stream),
        name_(std::move(name)),
        maxSamples_(static_cast<std::size_t>(maxSeconds * AudioClip::kSampleRate) * AudioClip::kChannels) {
    if (!fmt || stream < 0 || stream >= static_cast<int>(fmt->nb_streams)) {
      error_ = "no sound track";
      return;
    }
    AVCodecParameters* par = fmt->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
      error_ = "no decoder for the sound track";
      return;
    }
    dec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    int rc = avcodec_parameters_to_context(dec_, par);
    if (rc >= 0) rc = avcodec_open2(dec_, codec, nullptr);
    if (rc < 0) error_ = "cannot open the sound decoder (" + AvError(rc) + ")";
  }
  ~TrackDecoder() {
    av_frame_free(&frame_);
    swr_free(&swr_);
    avcodec_free_context(&dec_);
  }
  TrackDecoder(const TrackDecoder&) = delete;
  TrackDecoder& operator=(const TrackDecoder&) = delete;

  int stream() const { return stream_; }
  bool failed() const { return !error_.empty(); }

  void Send(const AVPacket* pkt) {
    if (failed()) return;
    // A refused packet is counted rather than fatal, so a track with some damage still gives a
    // clip. Draining after each packet makes room in the decoder for the next.
    if (avcodec_send_packet(dec_, pkt) < 0) ++badPackets_;
    Drain();
  }

  Result<std::shared_ptr<AudioClip>> Finish() {
    if (!failed()) {
      // A null packet makes the decoder release its delayed frames; the null Convert then fetches
      // what the resampler still holds.
      avcodec_send_packet(dec_, nullptr);
      if (Drain() && swr_) Convert(nullptr);
    }
    // Damage is tested before the missing resampler, because a track whose packets were all
    // refused has no resampler either and would get the vaguer message.
    if (error_.empty() && out_.empty() && badPackets_ > 0) error_ = "the sound track is damaged";
    if (error_.empty() && !swr_) error_ = "the sound track holds no samples";
    if (!error_.empty()) return Error{error_};
    // Moves the name and samples out, so Finish can be called only once.
    return std::make_shared<AudioClip>(std::move(name_), std::move(out_));
  }

 private:
  void Convert(const AVFrame* f) {
    // An upper bound that sizes the buffer; the second resize trims it to what was really written,
    // or to nothing on an error.
    int room = swr_get_out_samples(swr_, f ? f->nb_samples : 0);
    if (room <= 0) return;
    std::size_t at = out_.size();
    out_.resize(at + static_cast<std::size_t>(room) * AudioClip::kChannels);
    auto* dst = reinterpret_cast<uint8_t*>(out_.data() + at);
    int got = swr_convert(swr_, &dst, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                          f ? f->nb_samples : 0);
    out_.resize(at + static_cast<std::size_t>(std::max(got, 0)) * AudioClip::kChannels);
  }

  bool Drain() {
    while (avcodec_receive_frame(dec_, frame_) == 0) {
      // Opened at the first decoded frame, which carries the actual sample format, rate and
      // channel layout.
      if (!swr_ && !OpenResampler()) return false;
      Convert(frame_);
      av_frame_unref(frame_);
      // A track over the limit becomes an error and is not cut short. Checking per frame bounds
      // the memory used.
      if (out_.size() > maxSamples_) {
        error_ = "sound track too long";
        return false;
      }
    }
    return true;
  }

  bool OpenResampler() {
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    // Zeroed first: the copy frees what the target held.
    AVChannelLayout inLayout{};
    if (frame_->ch_layout.nb_channels > 0)
      av_channel_layout_copy(&inLayout, &frame_->ch_layout);
    else
      av_channel_layout_default(&inLayout, 1);
    int rc =
        swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_S16, AudioClip::kSampleRate, &inLayout,
                            static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr);
    // Read before the layout is released on the next line.
    const bool mono = inLayout.nb_channels == 1;
    av_channel_layout_uninit(&inLayout);
    // A mono track plays at full level on both sides, as a device would play it (the library's
    // default mix lowers it by 3 dB).
    if (rc >= 0 && mono) {
      // Two outputs by one input: left and right each take the sample times 1.0. It has to be set
      // before swr_init.
      const double matrix[2] = {1.0, 1.0};
      rc = swr_set_matrix(swr_, matrix, 1);
    }
    if (rc < 0 || swr_init(swr_) < 0) {
      error_ = "cannot convert the sound track";
      return false;
    }
    return true;
  }

  int stream_;
  std::string name_;
  std::size_t maxSamples_;
  AVCodecContext* dec_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVFrame* frame_ = nullptr;
  std::vector<std::int16_t> out_;
  std::string error_;
  int badPackets_ = 0;
};

}  // namespace

std::vector<Result<std::shared_ptr<AudioClip>>> DecodeAudioStreams(FormatInput& input,
                                                                   const std::vector<int>& streams,
                                                                   const std::vector<std::string>& names,
                                                                   double maxSeconds) {
  AVFormatContext* fmt = input.ctx();
  std::vector<std::unique_ptr<TrackDecoder>> tracks;
  for (std::size_t i = 0; i < streams.size(); ++i)
    tracks.push_back(std::make_unique<TrackDecoder>(fmt, streams[i],
                                                    i < names.size() ? names[i] : std::string(), maxSeconds));
  std::string readError;
  // Without a context each decoder has already failed in its constructor, and Finish reports that.
  if (fmt) {
    AVPacket* pkt = av_packet_alloc();
    for (;;) {
      int rc = av_read_frame(fmt, pkt);
      if (rc == AVERROR_EOF) break;
      // A read error other than the end of file fails every track, including those with samples
      // already decoded.
      if (rc < 0) {
        readError = "cannot read the sound track (" + AvError(rc) + ")";
        break;
      }
      bool anyLeft = false;
      for (auto& t : tracks) {
        if (t->stream() == pkt->stream_index) t->Send(pkt);
        anyLeft = anyLeft || !t->failed();
      }
      av_packet_unref(pkt);
      // Stops reading once every track has failed.
      if (!anyLeft) break;
    }
    av_packet_free(&pkt);
  }
  std::vector<Result<std::shared_ptr<AudioClip>>> out;
  for (auto& t : tracks) {
    if (!readError.empty())
      out.emplace_back(Error{readError});
    else
      out.push_back(t->Finish());
  }
  return out;
}

Result<std::shared_ptr<AudioClip>> DecodeAudioStream(FormatInput& input, int stream, std::string name,
                                                     double maxSeconds) {
  return std::move(DecodeAudioStreams(input, {stream}, {std::move(name)}, maxSeconds).front());
}

}  // namespace engine::media_detail
