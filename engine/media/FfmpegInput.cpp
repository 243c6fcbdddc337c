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
  if (r->pos >= r->range.size) return AVERROR_EOF;
  std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), r->range.size - r->pos);
  if (!r->range.ReadAt(r->pos, buf, static_cast<std::size_t>(n))) return AVERROR(EIO);
  r->pos += n;
  return static_cast<int>(n);
}

std::int64_t FormatInput::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* r = static_cast<Reader*>(opaque);
  const auto size = static_cast<std::int64_t>(r->range.size);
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
  if (offset > size || offset < -size) return AVERROR(EINVAL);
  std::int64_t target = base + offset;
  if (target < 0 || target > size) return AVERROR(EINVAL);
  r->pos = static_cast<std::uint64_t>(target);
  return target;
}

bool FormatInput::Open(ByteRange range, const char* format, std::string& error) {
  QuietLibraryLog();
  reader_ = Reader{std::move(range), 0};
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
  fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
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
  if (fmt_) avformat_close_input(&fmt_);
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
}

Result<std::shared_ptr<AudioClip>> DecodeAudioStream(FormatInput& input, int stream, std::string name,
                                                     double maxSeconds) {
  AVFormatContext* fmt = input.ctx();
  if (!fmt || stream < 0 || stream >= static_cast<int>(fmt->nb_streams)) return Error{"no sound track"};
  AVCodecParameters* par = fmt->streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) return Error{"no decoder for the sound track"};
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  SwrContext* swr = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<std::int16_t> out;
  std::string error;
  const std::size_t maxSamples =
      static_cast<std::size_t>(maxSeconds * AudioClip::kSampleRate) * AudioClip::kChannels;
  int badPackets = 0;

  auto convert = [&](const AVFrame* f) {
    int room = swr_get_out_samples(swr, f ? f->nb_samples : 0);
    if (room <= 0) return;
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room) * AudioClip::kChannels);
    auto* dst = reinterpret_cast<uint8_t*>(out.data() + at);
    int got = swr_convert(swr, &dst, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                          f ? f->nb_samples : 0);
    out.resize(at + static_cast<std::size_t>(std::max(got, 0)) * AudioClip::kChannels);
  };
  auto drain = [&]() {
    while (avcodec_receive_frame(dec, frame) == 0) {
      if (!swr) {
        AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout inLayout;
        if (frame->ch_layout.nb_channels > 0)
          av_channel_layout_copy(&inLayout, &frame->ch_layout);
        else
          av_channel_layout_default(&inLayout, 1);
        int rc =
            swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, AudioClip::kSampleRate, &inLayout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        const bool mono = inLayout.nb_channels == 1;
        av_channel_layout_uninit(&inLayout);
        // A mono track plays at full level on both sides, as a device would play it (the
        // library's default mix lowers it by 3 dB).
        if (rc >= 0 && mono) {
          const double matrix[2] = {1.0, 1.0};
          rc = swr_set_matrix(swr, matrix, 1);
        }
        if (rc < 0 || swr_init(swr) < 0) {
          error = "cannot convert the sound track";
          return false;
        }
      }
      convert(frame);
      av_frame_unref(frame);
      if (out.size() > maxSamples) {
        error = "sound track too long";
        return false;
      }
    }
    return true;
  };

  int rc = avcodec_parameters_to_context(dec, par);
  if (rc >= 0) rc = avcodec_open2(dec, codec, nullptr);
  if (rc < 0) error = "cannot open the sound decoder (" + AvError(rc) + ")";
  while (error.empty()) {
    rc = av_read_frame(fmt, pkt);
    if (rc == AVERROR_EOF) break;
    if (rc < 0) {
      error = "cannot read the sound track (" + AvError(rc) + ")";
      break;
    }
    if (pkt->stream_index == stream) {
      if (avcodec_send_packet(dec, pkt) < 0) ++badPackets;
      if (!drain()) {
        av_packet_unref(pkt);
        break;
      }
    }
    av_packet_unref(pkt);
  }
  if (error.empty()) {
    avcodec_send_packet(dec, nullptr);
    if (drain() && swr) convert(nullptr);
  }
  if (error.empty() && out.empty() && badPackets > 0) error = "the sound track is damaged";
  if (error.empty() && !swr) error = "the sound track holds no samples";

  av_frame_free(&frame);
  av_packet_free(&pkt);
  swr_free(&swr);
  avcodec_free_context(&dec);
  if (!error.empty()) return Error{error};
  return std::make_shared<AudioClip>(std::move(name), std::move(out));
}

}  // namespace engine::media_detail
