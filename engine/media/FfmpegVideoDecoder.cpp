// The FFmpeg video decoder. At open it reads the clip's packet index (from the container's index
// for all-intra clips, else by one pass over the packets), so that it knows the frame count and
// the key frames and can seek to any frame exactly. Frames are converted to RGBA by libswscale
// straight into the player's texture.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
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

struct FrameIndex {
  std::vector<std::int64_t> pts;  // presentation time of frame i, ascending
  std::vector<bool> key;
};

class FfmpegVideoDecoder final : public IVideoDecoder {
 public:
  ~FfmpegVideoDecoder() override { Close(); }

  Result<VideoInfo> Open(const VideoClip& clip, Texture& out) override {
    Close();
    auto bytes = clip.OpenBytes();
    if (!bytes) return Error{bytes.error()};
    input_ = std::make_unique<FormatInput>();
    std::string error;
    if (!input_->Open(bytes.value(), nullptr, error)) return Fail("clip \"" + clip.name() + "\": " + error);
    AVFormatContext* fmt = input_->ctx();
    stream_ = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) return Fail("clip \"" + clip.name() + "\" has no video track");
    AVStream* st = fmt->streams[stream_];
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
      if (static_cast<int>(i) != stream_) fmt->streams[i]->discard = AVDISCARD_ALL;
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return Fail("clip \"" + clip.name() + "\": no decoder for its video");
    dec_ = avcodec_alloc_context3(codec);
    int rc = avcodec_parameters_to_context(dec_, st->codecpar);
    // Frame threads: the codec decodes the next few frames on its own threads while we convert
    // the current one. Frames still come back only through our calls on the frame-loop thread,
    // in order, so what a player shows does not depend on thread timing.
    dec_->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    dec_->thread_type = FF_THREAD_FRAME;
    if (rc >= 0) rc = avcodec_open2(dec_, codec, nullptr);
    if (rc < 0)
      return Fail("clip \"" + clip.name() + "\": cannot open the video decoder (" + AvError(rc) + ")");
    if (dec_->width <= 0 || dec_->height <= 0 || dec_->width > kMaxSide || dec_->height > kMaxSide)
      return Fail("clip \"" + clip.name() + "\" has an unsupported picture size");

    const AVCodecDescriptor* desc = avcodec_descriptor_get(st->codecpar->codec_id);
    info_.allIntra = desc && (desc->props & AV_CODEC_PROP_INTRA_ONLY);
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    info_.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    info_.width = dec_->width;
    info_.height = dec_->height;
    name_ = clip.name();
    if (auto r = BuildIndex(); !r.empty()) return Fail("clip \"" + clip.name() + "\": " + r);
    info_.frameCount = static_cast<std::int64_t>(index_.pts.size());

    // The sound track, decoded whole from a second reader of the same bytes.
    int audioStream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audioStream >= 0 && wantAudio_) {
      FormatInput audioInput;
      if (audioInput.Open(bytes.value(), nullptr, error)) {
        for (unsigned i = 0; i < audioInput.ctx()->nb_streams; ++i)
          if (static_cast<int>(i) != audioStream) audioInput.ctx()->streams[i]->discard = AVDISCARD_ALL;
        auto track = media_detail::DecodeAudioStream(audioInput, audioStream, clip.name());
        if (track) audio_ = std::move(track).value();
      }
    }
    info_.hasAudio = audioStream >= 0;

    if (out.width != info_.width || out.height != info_.height) out.Resize(info_.width, info_.height);
    current_ = -1;
    std::int64_t skipped = 0;
    auto first = DecodeTo(0, true, out, &skipped);
    if (!first) return Fail(first.error());
    return info_;
  }

  Result<std::int64_t> DecodeTo(std::int64_t index, bool seek, Texture& out, std::int64_t* skipped) override {
    if (skipped) *skipped = 0;
    if (!dec_) return Error{"the decoder is not open"};
    index = std::clamp<std::int64_t>(index, 0, info_.frameCount - 1);
    if (index == current_) return current_;
    const std::int64_t from = current_;
    // Read on from where we are when the frame is ahead and no key frame lies in between that
    // would let a seek skip work; otherwise seek to the key frame at or before it.
    std::int64_t key = index;
    while (key > 0 && !index_.key[static_cast<std::size_t>(key)]) --key;
    const bool readOn = current_ >= 0 && index > current_ && !eof_ &&
                        (info_.allIntra ? index - current_ <= 8 : key <= current_ + 1);
    if (!readOn) {
      int rc = av_seek_frame(input_->ctx(), stream_, index_.pts[static_cast<std::size_t>(key)],
                             AVSEEK_FLAG_BACKWARD);
      if (rc < 0) return Error{"clip \"" + name_ + "\": cannot seek (" + AvError(rc) + ")"};
      avcodec_flush_buffers(dec_);
      eof_ = false;
    }
    auto shown = DecodeForward(index, out);
    if (!shown) {
      current_ = -1;  // position unknown: the next request seeks
      return shown;
    }
    current_ = shown.value();
    if (skipped && !seek && from >= 0 && current_ > from + 1) *skipped = current_ - from - 1;
    return current_;
  }

  std::shared_ptr<AudioClip> AudioTrack() const override { return audio_; }

  // The prober needs the facts only.
  void SkipAudio() { wantAudio_ = false; }

 private:
  Error Fail(std::string why) {
    Close();
    return Error{std::move(why)};
  }

  void Close() {
    if (frame_) av_frame_free(&frame_);
    if (pkt_) av_packet_free(&pkt_);
    if (dec_) avcodec_free_context(&dec_);
    if (sws_) sws_freeContext(sws_);
    sws_ = nullptr;
    swsFormat_ = AV_PIX_FMT_NONE;
    input_.reset();
    index_ = {};
    audio_.reset();
    current_ = -1;
    eof_ = false;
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

  std::string BuildIndex() {
    AVFormatContext* fmt = input_->ctx();
    AVStream* st = fmt->streams[stream_];
    index_ = {};
    std::vector<std::pair<std::int64_t, bool>> frames;
    const int entries = avformat_index_get_entries_count(st);
    if (info_.allIntra && entries > 0) {
      for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(st, i);
        if (e && !(e->flags & AVINDEX_DISCARD_FRAME) && e->size > 0) frames.emplace_back(e->timestamp, true);
      }
    } else {
      AVPacket* pkt = av_packet_alloc();
      for (;;) {
        int rc = av_read_frame(fmt, pkt);
        if (rc == AVERROR_EOF) break;
        if (rc < 0) {
          av_packet_free(&pkt);
          return "cannot read its packets (" + AvError(rc) + ")";
        }
        if (pkt->stream_index == stream_) {
          std::int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
          if (t != AV_NOPTS_VALUE) frames.emplace_back(t, info_.allIntra || (pkt->flags & AV_PKT_FLAG_KEY));
        }
        av_packet_unref(pkt);
        if (static_cast<std::int64_t>(frames.size()) > kMaxFrames) break;
      }
      av_packet_free(&pkt);
    }
    if (frames.empty()) return "it holds no video frames";
    if (static_cast<std::int64_t>(frames.size()) > kMaxFrames) return "it holds too many frames";
    std::sort(frames.begin(), frames.end());
    frames.erase(
        std::unique(frames.begin(), frames.end(), [](auto& a, auto& b) { return a.first == b.first; }),
        frames.end());
    frames.front().second = true;  // decoding starts somewhere
    for (auto& [t, k] : frames) {
      index_.pts.push_back(t);
      index_.key.push_back(k);
    }
    pkt_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    return {};
  }

  // Decodes from the current read position until frame `index` comes out.
  Result<std::int64_t> DecodeForward(std::int64_t index, Texture& out) {
    AVFormatContext* fmt = input_->ctx();
    const std::int64_t wantPts = index_.pts[static_cast<std::size_t>(index)];
    for (int guard = 0; guard < 1 << 20; ++guard) {
      int rc = avcodec_receive_frame(dec_, frame_);
      if (rc == 0) {
        std::int64_t t =
            frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
        std::int64_t n = t == AV_NOPTS_VALUE ? index : FrameOf(t);
        if (n >= index) {
          auto ok = Convert(out);
          av_frame_unref(frame_);
          if (!ok.empty()) return Error{"clip \"" + name_ + "\": " + ok};
          return n;
        }
        av_frame_unref(frame_);
        continue;
      }
      if (rc == AVERROR_EOF)
        return Error{"clip \"" + name_ + "\" ended before frame " + std::to_string(index)};
      if (rc != AVERROR(EAGAIN)) return Error{"clip \"" + name_ + "\": frame damaged (" + AvError(rc) + ")"};
      if (eof_) return Error{"clip \"" + name_ + "\" ended before frame " + std::to_string(index)};
      rc = av_read_frame(fmt, pkt_);
      if (rc == AVERROR_EOF) {
        eof_ = true;
        avcodec_send_packet(dec_, nullptr);
        continue;
      }
      if (rc < 0) return Error{"clip \"" + name_ + "\": cannot read (" + AvError(rc) + ")"};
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
      rc = avcodec_send_packet(dec_, pkt_);
      av_packet_unref(pkt_);
      if (rc < 0 && rc != AVERROR(EAGAIN))
        return Error{"clip \"" + name_ + "\": frame damaged (" + AvError(rc) + ")"};
    }
    return Error{"clip \"" + name_ + "\": frame " + std::to_string(index) + " never came out"};
  }

  std::string Convert(Texture& out) {
    if (frame_->width != info_.width || frame_->height != info_.height)
      return "a frame changed the picture size";
    // The JPEG formats are the plain YUV layouts at full range; naming them so lets libswscale
    // take its fast unscaled converters.
    auto format = static_cast<AVPixelFormat>(frame_->format);
    bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG;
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
    if (!sws_ || format != swsFormat_ || fullRange != swsFullRange_) {
      sws_freeContext(sws_);
      sws_ = sws_getContext(frame_->width, frame_->height, format, info_.width, info_.height, AV_PIX_FMT_RGBA,
                            SWS_POINT, nullptr, nullptr, nullptr);
      if (!sws_) return "cannot convert its pixels";
      int* inv = nullptr;
      int* table = nullptr;
      int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
      sws_getColorspaceDetails(sws_, &inv, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation);
      sws_setColorspaceDetails(sws_, sws_getCoefficients(SWS_CS_ITU601), fullRange ? 1 : 0,
                               sws_getCoefficients(SWS_CS_ITU601), 1, brightness, contrast, saturation);
      swsFormat_ = format;
      swsFullRange_ = fullRange;
    }
    uint8_t* dst[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {info_.width * 4, 0, 0, 0};
    sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
    out.Touch();
    return {};
  }

  std::unique_ptr<FormatInput> input_;
  AVCodecContext* dec_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVPixelFormat swsFormat_ = AV_PIX_FMT_NONE;
  bool swsFullRange_ = false;
  AVPacket* pkt_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  VideoInfo info_;
  FrameIndex index_;
  std::string name_;
  std::int64_t current_ = -1;
  bool eof_ = false;
  bool wantAudio_ = true;
  std::shared_ptr<AudioClip> audio_;
};

}  // namespace

std::unique_ptr<IVideoDecoder> MakeFfmpegVideoDecoder() { return std::make_unique<FfmpegVideoDecoder>(); }

namespace media_detail {
Result<VideoInfo> ProbeVideo(const VideoClip& clip) {
  FfmpegVideoDecoder d;
  d.SkipAudio();
  Texture scratch;
  return d.Open(clip, scratch);
}
}  // namespace media_detail

}  // namespace engine
