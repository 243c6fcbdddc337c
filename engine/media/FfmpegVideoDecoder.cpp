// The FFmpeg video decoder. At open it reads the clip's packet index, so that it knows the frame
// count, every frame's time and the key frames, and can seek to any frame exactly: an all-intra
// clip's container index is taken when it provably covers the file, every other clip is read
// packet by packet once. Frames are converted to RGBA by libswscale straight into the texture.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/media/FfmpegInput.h"
#include "engine/media/VideoDecoder.h"

namespace engine {
namespace {

using media_detail::AvError;
using media_detail::FormatInput;

constexpr int kMaxSide = 8192;
constexpr std::int64_t kMaxFrames = 10'000'000;
constexpr int kMaxAudioTracks = 64;

struct FrameIndex {
  std::vector<std::int64_t> pts;  // presentation time of frame i, ascending
  std::vector<bool> key;
};

class FfmpegVideoDecoder final : public IVideoDecoder {
 public:
  explicit FfmpegVideoDecoder(int threads) : threads_(threads) {}
  ~FfmpegVideoDecoder() override { Close(); }

  Result<VideoInfo> Open(const VideoClip& clip, Texture& out) override {
    Close();
    auto bytes = clip.OpenBytes();
    if (!bytes) return Error{bytes.error()};
    name_ = clip.name();
    input_ = std::make_unique<FormatInput>();
    std::string error;
    if (!input_->Open(bytes.value(), nullptr, error, &interrupt_)) return Fail(error);
    AVFormatContext* fmt = input_->ctx();
    stream_ = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) return Fail("it has no video track");
    AVStream* st = fmt->streams[stream_];
    std::vector<int> audioStreams;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
          static_cast<int>(audioStreams.size()) < kMaxAudioTracks)
        audioStreams.push_back(static_cast<int>(i));
      if (static_cast<int>(i) != stream_) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return Fail("no decoder for its video");
    dec_ = avcodec_alloc_context3(codec);
    int rc = avcodec_parameters_to_context(dec_, st->codecpar);
    // The codec's own threads decode the next frames while we convert the current one; frames
    // still come back in order through our calls alone, so what is shown never depends on timing.
    dec_->thread_count =
        threads_ > 0 ? threads_ : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (rc >= 0) rc = avcodec_open2(dec_, codec, nullptr);
    if (rc < 0) return Fail("cannot open the video decoder (" + AvError(rc) + ")");
    if (dec_->width <= 0 || dec_->height <= 0 || dec_->width > kMaxSide || dec_->height > kMaxSide)
      return Fail("it has an unsupported picture size");

    const AVCodecDescriptor* desc = avcodec_descriptor_get(st->codecpar->codec_id);
    info_.allIntra = desc && (desc->props & AV_CODEC_PROP_INTRA_ONLY);
    info_.width = dec_->width;
    info_.height = dec_->height;
    if (auto r = BuildIndex(bytes->size); !r.empty()) return Fail(r);

    info_.hasAudio = !audioStreams.empty();
    info_.audioTracks = static_cast<int>(audioStreams.size());
    if (!audioStreams.empty() && wantAudio_) {
      // Sound tracks are decoded whole, in one pass of a second reader over the same bytes.
      FormatInput audioInput;
      if (audioInput.Open(bytes.value(), nullptr, error, &interrupt_)) {
        for (unsigned i = 0; i < audioInput.ctx()->nb_streams; ++i)
          if (std::find(audioStreams.begin(), audioStreams.end(), static_cast<int>(i)) == audioStreams.end())
            audioInput.ctx()->streams[i]->discard = AVDISCARD_ALL;
        std::vector<std::string> names;
        for (std::size_t k = 0; k < audioStreams.size(); ++k)
          names.push_back(k == 0 ? clip.name() : clip.name() + " (track " + std::to_string(k) + ")");
        // A track that cannot be decoded stays silent; the picture still plays.
        for (auto& track : media_detail::DecodeAudioStreams(audioInput, audioStreams, names))
          audio_.push_back(track ? std::move(track).value() : nullptr);
      }
      if (interrupt_) return Fail("interrupted");
    }

    if (!wantPicture_) return info_;
    if (out.width != info_.width || out.height != info_.height) out.Resize(info_.width, info_.height);
    current_ = -1;
    auto first = DecodeTo(0, true, out, nullptr);
    if (!first) return Fail(first.error());
    if (first.value() < 0) return Fail("none of its frames can be decoded");
    // The clip need not be read again for its facts (the prober itself is FactsOnly).
    clip.RememberFacts(info_);
    return info_;
  }

  Result<std::int64_t> DecodeTo(std::int64_t index, bool seek, Texture& out, std::int64_t* skipped) override {
    if (skipped) *skipped = 0;
    if (!dec_) return Error{"the decoder is not open"};
    if (interrupt_) return Error{"clip \"" + name_ + "\": interrupted"};
    index = std::clamp<std::int64_t>(index, 0, info_.frameCount - 1);
    if (index == held_) {
      // Asked again for the frame given last (a seek to where decoding stands).
      auto ok = Convert(last_, out);
      if (!ok.empty()) return Error{"clip \"" + name_ + "\": " + ok};
      return held_;
    }
    const std::int64_t from = held_;
    const bool ahead = current_ >= 0 && index > current_;
    if (ahead && drained_) return std::int64_t{-1};  // nothing decodable is left after the current frame
    // Read on when the frame is ahead and no key frame lies in between that would let a seek skip
    // work. After the end of the file the frames still inside the codec come out by draining it:
    // a seek would throw them away and decode them again from the key frame.
    std::int64_t key = index;
    while (key > 0 && !index_.key[static_cast<std::size_t>(key)]) --key;
    const bool readOn = ahead && (eof_ || (info_.allIntra ? index - current_ <= 8 : key <= current_ + 1));
    if (!readOn) {
      int rc = av_seek_frame(input_->ctx(), stream_, index_.pts[static_cast<std::size_t>(key)],
                             AVSEEK_FLAG_BACKWARD);
      if (rc < 0) return Error{"clip \"" + name_ + "\": cannot seek (" + AvError(rc) + ")"};
      avcodec_flush_buffers(dec_);
      ++counts_.seeks;
      eof_ = drained_ = holding_ = false;
      current_ = -1;
    }
    auto shown = DecodeForward(index, out);
    if (!shown) {
      current_ = held_ = -1;  // position unknown: the next request seeks
      return shown;
    }
    if (shown.value() < 0) return shown;
    current_ = held_ = shown.value();
    if (skipped && !seek && from >= 0 && current_ > from + 1) *skipped = current_ - from - 1;
    return current_;
  }

  std::vector<std::shared_ptr<AudioClip>> AudioTracks() const override { return audio_; }
  void Interrupt() override { interrupt_ = true; }
  VideoDecodeCounts Counts() const override { return counts_; }

  // The prober needs the facts only.
  void FactsOnly() { wantAudio_ = wantPicture_ = false; }

 private:
  Error Fail(const std::string& why) {
    Close();
    return Error{"clip \"" + name_ + "\": " + why};
  }

  void Close() {
    if (frame_) av_frame_free(&frame_);
    if (last_) av_frame_free(&last_);
    if (pkt_) av_packet_free(&pkt_);
    if (dec_) avcodec_free_context(&dec_);
    if (sws_) sws_freeContext(sws_);
    sws_ = nullptr;
    swsFormat_ = AV_PIX_FMT_NONE;
    input_.reset();
    index_ = {};
    info_ = {};
    audio_.clear();
    current_ = held_ = -1;
    eof_ = drained_ = holding_ = false;
  }

  std::int64_t FrameOf(std::int64_t pts) const {
    auto it = std::lower_bound(index_.pts.begin(), index_.pts.end(), pts);
    if (it == index_.pts.end()) return static_cast<std::int64_t>(index_.pts.size()) - 1;
    if (*it != pts && it != index_.pts.begin()) {
      auto prev = std::prev(it);
      if (pts - *prev < *it - pts) it = prev;
    }
    return it - index_.pts.begin();
  }

  // An all-intra clip's container index is taken only when it names every frame the header
  // counts, each with its place and size inside the file. A file written to a pipe, a cut file
  // or an index without sizes (Matroska cues) is read packet by packet instead.
  static bool IndexCoversFile(AVStream* st, int entries, std::uint64_t fileSize) {
    if (entries <= 0 || st->nb_frames != entries) return false;
    for (int i = 0; i < entries; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      if (!e || e->size <= 0 || e->pos < 0 || (e->flags & AVINDEX_DISCARD_FRAME) ||
          static_cast<std::uint64_t>(e->pos) + static_cast<std::uint64_t>(e->size) > fileSize)
        return false;
    }
    return true;
  }

  std::string BuildIndex(std::uint64_t fileSize) {
    AVFormatContext* fmt = input_->ctx();
    AVStream* st = fmt->streams[stream_];
    index_ = {};
    struct Entry {
      std::int64_t pts;
      bool key;
      std::int64_t duration;
    };
    std::vector<Entry> frames;
    const int entries = avformat_index_get_entries_count(st);
    if (info_.allIntra && IndexCoversFile(st, entries, fileSize)) {
      for (int i = 0; i < entries; ++i)
        frames.push_back({avformat_index_get_entry(st, i)->timestamp, true, 0});
    } else {
      AVPacket* pkt = av_packet_alloc();
      std::string error;
      for (;;) {
        int rc = av_read_frame(fmt, pkt);
        if (rc == AVERROR_EXIT || interrupt_) {
          error = "interrupted";
          break;
        }
        // A damaged tail ends the clip where ffmpeg would end it: after the last packet read.
        if (rc < 0) break;
        if (pkt->stream_index == stream_) {
          std::int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
          if (t != AV_NOPTS_VALUE)
            frames.push_back({t, info_.allIntra || (pkt->flags & AV_PKT_FLAG_KEY) != 0, pkt->duration});
        }
        av_packet_unref(pkt);
        if (static_cast<std::int64_t>(frames.size()) > kMaxFrames) break;
      }
      av_packet_free(&pkt);
      if (!error.empty()) return error;
    }
    if (frames.empty()) return "it holds no video frames";
    if (static_cast<std::int64_t>(frames.size()) > kMaxFrames) return "it holds too many frames";
    std::sort(frames.begin(), frames.end(), [](const Entry& a, const Entry& b) { return a.pts < b.pts; });
    frames.erase(std::unique(frames.begin(), frames.end(), [](auto& a, auto& b) { return a.pts == b.pts; }),
                 frames.end());
    frames.front().key = true;  // decoding starts somewhere
    for (const auto& f : frames) {
      index_.pts.push_back(f.pts);
      index_.key.push_back(f.key);
    }
    info_.frameCount = static_cast<std::int64_t>(frames.size());

    // Time comes from the timestamps, so a clip of variable rate plays at its own pace.
    const AVRational tb = st->time_base.num > 0 && st->time_base.den > 0 ? st->time_base : AVRational{1, 25};
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    const std::int64_t first = frames.front().pts;
    auto seconds = [&](std::int64_t ticks) { return static_cast<double>(ticks) * tb.num / tb.den; };
    auto times = std::make_shared<std::vector<double>>();
    times->reserve(frames.size());
    for (const auto& f : frames) times->push_back(seconds(f.pts - first));
    std::int64_t lastTicks = frames.back().duration;
    if (lastTicks <= 0 && frames.size() >= 2) lastTicks = frames.back().pts - frames[frames.size() - 2].pts;
    if (lastTicks <= 0 && rate.num > 0 && rate.den > 0) lastTicks = av_rescale_q(1, av_inv_q(rate), tb);
    if (lastTicks <= 0) lastTicks = 1;
    info_.length = seconds(frames.back().pts - first + lastTicks);
    info_.frameRate = info_.length > 0 ? static_cast<double>(info_.frameCount) / info_.length : 25.0;
    info_.frameTimes = std::move(times);
    pkt_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    last_ = av_frame_alloc();
    return {};
  }

  // Decodes from the current read position until frame `index` or a later one comes out; -1
  // when the clip ends first.
  Result<std::int64_t> DecodeForward(std::int64_t index, Texture& out) {
    AVFormatContext* fmt = input_->ctx();
    const std::int64_t wantPts = index_.pts[static_cast<std::size_t>(index)];
    int failures = 0;  // in a row
    for (int guard = 0; guard < 1 << 22; ++guard) {
      if (interrupt_) return Error{"clip \"" + name_ + "\": interrupted"};
      int rc = avcodec_receive_frame(dec_, frame_);
      if (rc == 0) {
        ++counts_.pictures;
        std::int64_t t =
            frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
        std::int64_t n = t == AV_NOPTS_VALUE ? std::max(index, current_ + 1) : FrameOf(t);
        if (n >= index) {
          av_frame_unref(last_);
          av_frame_move_ref(last_, frame_);
          auto ok = Convert(last_, out);
          if (!ok.empty()) return Error{"clip \"" + name_ + "\": " + ok};
          return n;
        }
        current_ = n;
        av_frame_unref(frame_);
        continue;
      }
      if (rc == AVERROR_EOF) {
        drained_ = true;
        return std::int64_t{-1};
      }
      // A picture the codec could not make is passed over, as ffmpeg itself does.
      if (rc != AVERROR(EAGAIN)) {
        if (++failures > 64) return Error{"clip \"" + name_ + "\": cannot decode (" + AvError(rc) + ")"};
        continue;
      }
      failures = 0;
      if (eof_) {
        drained_ = true;
        return std::int64_t{-1};
      }
      if (!holding_) {
        rc = av_read_frame(fmt, pkt_);
        if (rc == AVERROR_EXIT) return Error{"clip \"" + name_ + "\": interrupted"};
        if (rc < 0) {
          // The end of the file, or damage that ends it: what the codec holds still comes out.
          eof_ = true;
          avcodec_send_packet(dec_, nullptr);
          continue;
        }
        if (pkt_->stream_index != stream_) {
          av_packet_unref(pkt_);
          continue;
        }
        // An all-intra frame before the one we want need not be decoded at all.
        std::int64_t t = pkt_->pts != AV_NOPTS_VALUE ? pkt_->pts : pkt_->dts;
        if (info_.allIntra && t != AV_NOPTS_VALUE && t < wantPts && FrameOf(t) < index) {
          av_packet_unref(pkt_);
          continue;
        }
      }
      rc = avcodec_send_packet(dec_, pkt_);
      // A full codec takes the packet again once a picture is out; a damaged packet is dropped.
      holding_ = rc == AVERROR(EAGAIN);
      if (!holding_) av_packet_unref(pkt_);
    }
    return Error{"clip \"" + name_ + "\": frame " + std::to_string(index) + " never came out"};
  }

  std::string Convert(const AVFrame* f, Texture& out) {
    if (!f || !f->data[0]) return "no picture to show";
    if (f->width != info_.width || f->height != info_.height) return "a frame changed the picture size";
    if (out.width != info_.width || out.height != info_.height) out.Resize(info_.width, info_.height);
    // The JPEG formats are the plain YUV layouts at full range.
    auto format = static_cast<AVPixelFormat>(f->format);
    bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
    switch (format) {
      case AV_PIX_FMT_YUVJ420P:
        format = AV_PIX_FMT_YUV420P, fullRange = true;
        break;
      case AV_PIX_FMT_YUVJ422P:
        format = AV_PIX_FMT_YUV422P, fullRange = true;
        break;
      case AV_PIX_FMT_YUVJ444P:
        format = AV_PIX_FMT_YUV444P, fullRange = true;
        break;
      default:
        break;
    }
    // The colour matrix the frame names; unnamed and unknown ones are BT.601, as ffmpeg takes them.
    int matrix = f->colorspace;
    if (matrix < 1 || matrix > 10 || matrix == 8) matrix = SWS_CS_ITU601;
    if (!sws_ || format != swsFormat_ || fullRange != swsFullRange_ || matrix != swsMatrix_) {
      sws_freeContext(sws_);
      // Bicubic, ffmpeg's default: even-sized pictures take the library's exact same-size path
      // anyway; odd-sized 4:2:0 ones need a real filter to bring the chroma up to full size.
      sws_ = sws_getContext(f->width, f->height, format, info_.width, info_.height, AV_PIX_FMT_RGBA,
                            SWS_BICUBIC, nullptr, nullptr, nullptr);
      if (!sws_) return "cannot convert its pixels";
      int* inv = nullptr;
      int* table = nullptr;
      int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
      sws_getColorspaceDetails(sws_, &inv, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation);
      sws_setColorspaceDetails(sws_, sws_getCoefficients(matrix), fullRange ? 1 : 0,
                               sws_getCoefficients(matrix), 1, brightness, contrast, saturation);
      swsFormat_ = format;
      swsFullRange_ = fullRange;
      swsMatrix_ = matrix;
    }
    uint8_t* dst[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {info_.width * 4, 0, 0, 0};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dstStride);
    out.Touch();
    return {};
  }

  const int threads_;
  std::atomic<bool> interrupt_{false};
  std::unique_ptr<FormatInput> input_;
  AVCodecContext* dec_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVPixelFormat swsFormat_ = AV_PIX_FMT_NONE;
  bool swsFullRange_ = false;
  int swsMatrix_ = 0;
  AVPacket* pkt_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* last_ = nullptr;  // the picture of frame current_, kept for a seek to it
  int stream_ = -1;
  VideoInfo info_;
  FrameIndex index_;
  std::string name_;
  std::int64_t current_ = -1;  // the last frame out of the codec
  std::int64_t held_ = -1;     // the frame in last_
  bool eof_ = false;           // the end of the file was read; the codec is being drained
  bool drained_ = false;       // and everything it held has come out
  bool holding_ = false;       // pkt_ waits for room in the codec
  bool wantAudio_ = true;
  bool wantPicture_ = true;
  std::vector<std::shared_ptr<AudioClip>> audio_;
  VideoDecodeCounts counts_;
};

}  // namespace

std::unique_ptr<IVideoDecoder> MakeFfmpegVideoDecoder(int threads) {
  return std::make_unique<FfmpegVideoDecoder>(threads);
}

namespace media_detail {
Result<VideoInfo> ProbeVideo(const VideoClip& clip) {
  FfmpegVideoDecoder d(1);
  d.FactsOnly();
  Texture scratch;
  return d.Open(clip, scratch);
}
}  // namespace media_detail

}  // namespace engine
