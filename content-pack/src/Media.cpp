/*
 * Renders and encodes the demo media and returns each as a string of bytes: clips with sound, WAV
 * tones, looping Ogg music and PNG pictures. For a clip, each frame is painted as RGBA, converted
 * to YUV, encoded and muxed through Feed, and the sound is then brought up to the same moment. The
 * libav calls keep a strict order: open the encoders, add the streams, write the header, feed,
 * flush both encoders, write the trailer, and only then take the bytes. MemoryOutput and Encoder
 * own the libav contexts, so an early return releases them. Bit-exact flags, a single video thread
 * and integer colour conversion keep the output repeatable.
 */
#include "content-pack/src/Media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/media/Image.h"

namespace contentpack {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// Gain that rises from 0 over the first `fade` samples and falls again over the last ones, so that
// a tone does not click at its ends. With n = 1000 and fade = 100, samples 50 and 950 both get
// 0.5. A fade of 0 never reaches a division while i is below n.
double Envelope(std::size_t i, std::size_t n, std::size_t fade) {
  if (i < fade) return static_cast<double>(i) / fade;
  if (i + fade >= n) return static_cast<double>(n - i) / fade;
  return 1.0;
}

// An output format context writing into memory, or (for muxers that go back to patch what they
// wrote, like AVI's header and index) into a temporary file read back at the end.
struct MemoryOutput {
  AVFormatContext* oc = nullptr;
  // Empty means that the output is in memory; the destructor and Take decide by this how to close
  // the stream.
  std::filesystem::path file;
  std::string error;
  // Copes with each state Open and Take can leave: no context, a context without a stream, an open
  // stream, or one already closed. The temporary file goes on success as well as on failure.
  ~MemoryOutput() {
    if (oc) {
      if (oc->pb) {
        if (file.empty()) {
          uint8_t* buf = nullptr;
          // A dynamic buffer can only be released by closing it, which hands over its memory to be
          // freed here.
          avio_close_dyn_buf(oc->pb, &buf);
          av_free(buf);
        } else {
          avio_closep(&oc->pb);
        }
      }
      avformat_free_context(oc);
    }
    if (!file.empty()) {
      // The error_code form does not throw on a file system error, which a destructor must not do.
      std::error_code ec;
      std::filesystem::remove(file, ec);
    }
  }
  bool Open(const char* format, bool seekable) {
    if (avformat_alloc_output_context2(&oc, nullptr, format, nullptr) < 0 || !oc) {
      error = std::string("no muxer ") + format;
      return false;
    }
    // Keeps library versions and the like out of the file, so that equal input gives equal bytes.
    oc->flags |= AVFMT_FLAG_BITEXACT;
    if (!seekable) {
      if (avio_open_dyn_buf(&oc->pb) < 0) {
        error = "out of memory";
        return false;
      }
      return true;
    }
    // The process id keeps two runs apart, and the atomic counter keeps apart the clips that one
    // process encodes on several threads.
    static std::atomic<unsigned> counter{0};
    file = std::filesystem::temp_directory_path() /
           ("tickle-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "." + format);
    // Named, so that a muxer can open the file again to move its index to the front.
    oc->url = av_strdup(file.c_str());
    int rc = avio_open(&oc->pb, file.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
      error = "cannot write " + file.string() + ": " + AvError(rc);
      return false;
    }
    return true;
  }
  // Call it once, after the trailer is written: until then the muxer may still hold data back or
  // have header fields to patch.
  std::string Take() {
    if (file.empty()) {
      uint8_t* buf = nullptr;
      int n = avio_close_dyn_buf(oc->pb, &buf);
      // The context is gone after the call above, and clearing the pointer stops the destructor
      // from closing it again.
      oc->pb = nullptr;
      std::string out(reinterpret_cast<char*>(buf), static_cast<std::size_t>(std::max(n, 0)));
      av_free(buf);
      return out;
    }
    // Closing flushes what is still buffered; reading the file before that could miss its end.
    avio_closep(&oc->pb);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Owns the codec context. The stream belongs to the format context and is freed with it.
struct Encoder {
  AVCodecContext* ctx = nullptr;
  AVStream* st = nullptr;
  ~Encoder() { avcodec_free_context(&ctx); }
};

// Sends one frame (or null to flush) and writes every packet that comes out.
int Feed(AVFormatContext* oc, Encoder& e, AVFrame* frame) {
  // One frame may yield no packet or several, because encoders hold frames back; hence the loop
  // that drains until the encoder asks for more.
  int rc = avcodec_send_frame(e.ctx, frame);
  if (rc < 0) return rc;
  AVPacket* pkt = av_packet_alloc();
  for (;;) {
    rc = avcodec_receive_packet(e.ctx, pkt);
    // Wanting more input and having reached the end of a flush are both normal ends, so they
    // become 0 for the caller.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
      rc = 0;
      break;
    }
    if (rc < 0) break;
    // The muxer may choose its own time base when the header is written. If it picks 1/12800 for a
    // 25 fps stream, frame 3 becomes timestamp 1536.
    av_packet_rescale_ts(pkt, e.ctx->time_base, e.st->time_base);
    pkt->stream_index = e.st->index;
    // Takes over the packet's data and leaves the packet blank, so it can be filled again in the
    // next round.
    rc = av_interleaved_write_frame(oc, pkt);
    if (rc < 0) break;
  }
  av_packet_free(&pkt);
  return rc;
}

// RGB to YUV in 16-bit fixed point: luma weights and offset, chroma weights, chroma limits.
struct YuvMatrix {
  // Weights are scaled by 65536. The full-range luma weights add up to exactly that, so white
  // stays 255.
  int y[3], yOffset;
  // Each row of chroma weights adds up to 0, so a grey pixel lands on the neutral 128.
  int u[3], v[3];
  int cMin, cMax;
};
// The JPEG matrix at full range, and BT.601 at video range (luma 16-235, chroma 16-240).
constexpr YuvMatrix kFullRange601{{19595, 38470, 7471},   0, {-11059, -21709, 32768},
                                  {32768, -27439, -5329}, 0, 255};
// These luma weights add up to 56284: white gives (56284 * 255 + 32768) >> 16 = 219, and with the
// offset 235.
constexpr YuvMatrix kVideoRange601{{16829, 33039, 6416},   16, {-9714, -19070, 28784},
                                   {28784, -24103, -4681}, 16, 240};

// RGBA to YUV 4:2:0, in integers, so every machine makes the same bytes (libswscale picks code
// paths by processor).
void ToYuv420(const engine::Texture& t, AVFrame* f, const YuvMatrix& m) {
  // Both sizes must be even, as the chroma loop reads whole 2 x 2 blocks; EncodeDemoClip refuses
  // others.
  const int w = t.width, h = t.height;
  const std::uint8_t* base = t.pixels.data();
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = base + y * stride;
    // Frame rows can be padded, so they are stepped by linesize and not by the width.
    std::uint8_t* Y = f->data[0] + y * f->linesize[0];
    // Adding 32768, half of 1 << 16, makes the shift round to nearest.
    for (int x = 0; x < w; ++x, p += 4)
      Y[x] = static_cast<std::uint8_t>(((m.y[0] * p[0] + m.y[1] * p[1] + m.y[2] * p[2] + 32768) >> 16) +
                                       m.yOffset);
  }
  for (int y = 0; y < h / 2; ++y) {
    const std::uint8_t* a = base + 2 * y * stride;
    const std::uint8_t* b = a + stride;
    std::uint8_t* U = f->data[1] + y * f->linesize[1];
    std::uint8_t* V = f->data[2] + y * f->linesize[2];
    // Eight bytes are two RGBA pixels, the width of one block.
    for (int x = 0; x < w / 2; ++x, a += 8, b += 8) {
      // Sums of the 2 x 2 block: four times the mean, hence the two extra bits of shift.
      const int r = a[0] + a[4] + b[0] + b[4];
      const int g = a[1] + a[5] + b[1] + b[5];
      const int bl = a[2] + a[6] + b[2] + b[6];
      // The clamp is needed even for valid input: full-range pure blue gives (32768 * 1020 +
      // 131072) >> 18 = 128, and adding 128 makes 256, which would wrap to 0 in a byte.
      U[x] = static_cast<std::uint8_t>(
          std::clamp(((m.u[0] * r + m.u[1] * g + m.u[2] * bl + (1 << 17)) >> 18) + 128, m.cMin, m.cMax));
      V[x] = static_cast<std::uint8_t>(
          std::clamp(((m.v[0] * r + m.v[1] * g + m.v[2] * bl + (1 << 17)) >> 18) + 128, m.cMin, m.cMax));
    }
  }
}

}  // namespace

// Paints the picture first and the band over it, so the bar code stays readable whatever the
// picture shows. The caller can pass the same texture for each frame; it is resized only when its
// size differs.
void DrawDemoFrame(engine::Texture& t, const DemoClip& clip, int frame) {
  if (t.width != clip.width || t.height != clip.height) t.Resize(clip.width, clip.height);
  if (clip.art.shot == Shot::Pattern) {
    FillRect(t, 0, 0, t.width, t.height, Hue(clip.hue));
    // A disc crossing the picture once over the clip.
    const double f = clip.frames > 1 ? static_cast<double>(frame) / (clip.frames - 1) : 0;
    // The centre runs from 40 to width - 40: in a picture 640 wide, from 40 on the first frame to
    // 600 on the last. A clip of one frame stays at 40.
    FillCircle(t, static_cast<int>(40 + f * (t.width - 80)), t.height / 2, t.height / 8,
               Hue(clip.hue + 0.5, 0.7, 0.95));
  } else {
    DrawArtFrame(t.pixels.data(), t.width, t.height, clip.art, frame, clip.frames);
  }
  // The key and the frame number in one thin band, for tests and for a person looking at a
  // picture: the bar code, and beside it the caption.
  const int cell = BarcodeCell(t.height), y = BarcodeY(t.height);
  const std::string caption = clip.name + " " + std::to_string(frame);
  // The bar code's border ends two pixels after its cells, so this leaves a gap of two more.
  const int captionX = BarcodeX(t.width) + 16 * cell + 4;
  // A black plate as high as the framed bar code, so the caption can be read on any background.
  FillRect(t, captionX, y - 2, TextWidth(caption, 1) + 4, cell + 4, Rgb{0, 0, 0});
  DrawText(t, captionX + 2, y + (cell - TextHeight(1)) / 2, 1, caption, Rgb{235, 235, 235});
  DrawBarcode(t, BarcodeX(t.width), y, cell, static_cast<std::uint32_t>(frame));
  t.Touch();
}

// Generate puts this name into a clip's description, so changing it changes the digests and makes
// the clips encode again.
const char* ClipCodecName(ClipCodec codec) { return codec == ClipCodec::H264 ? "h264" : "mjpeg"; }

// Matches the exact lower-case names that ClipCodecName gives, and leaves `codec` untouched when
// it answers false.
bool ParseClipCodec(std::string_view name, ClipCodec& codec) {
  if (name == "h264")
    codec = ClipCodec::H264;
  else if (name == "mjpeg")
    codec = ClipCodec::Mjpeg;
  else
    return false;
  return true;
}

// Generate calls this from several threads at once; apart from the log level and the file counter,
// it works on local state.
engine::Result<std::string> EncodeDemoClip(const DemoClip& clip) {
  // The encoders' progress notes would bury the generator's own output; errors come back as values.
  static std::once_flag quiet;
  // The log level belongs to the whole process, so one call serves all threads.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  // 4:2:0 chroma needs even sizes, and 65535 frames is as far as the 16 cells of the bar code can
  // count.
  if (clip.width <= 0 || clip.height <= 0 || clip.width % 2 || clip.height % 2 || clip.fps <= 0 ||
      clip.frames <= 0 || clip.frames > 65535 || clip.audioRate <= 0)
    return engine::Error{"clip \"" + clip.name + "\" has an unusable size, rate or length"};
  const bool h264 = clip.codec == ClipCodec::H264;
  // Here the quality is x264's rate factor, 0 to 51; for MJPEG the same field is a quantiser and
  // is not checked.
  if (h264 &&
      (clip.gop < 1 || clip.bFrames < 0 || clip.bFrames > 16 || clip.quality < 0 || clip.quality > 51))
    return engine::Error{"clip \"" + clip.name + "\" has unusable H.264 settings"};
  MemoryOutput out;
  // Both containers go back to patch what they wrote, so both need the seekable file.
  if (!out.Open(h264 ? "mp4" : "avi", true)) return engine::Error{out.error};
  AVFormatContext* oc = out.oc;

  Encoder video, audio;
  const AVCodec* vc =
      h264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  const AVCodec* ac = avcodec_find_encoder(h264 ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE);
  if (!vc || !ac)
    return engine::Error{std::string("the ") + (h264 ? "H.264 or AAC" : "MJPEG or PCM") +
                         " encoder is missing"};
  video.ctx = avcodec_alloc_context3(vc);
  video.ctx->width = clip.width;
  video.ctx->height = clip.height;
  // One tick per frame, so a frame's timestamp is simply its index.
  video.ctx->time_base = AVRational{1, clip.fps};
  video.ctx->framerate = AVRational{clip.fps, 1};
  video.ctx->flags |= AV_CODEC_FLAG_BITEXACT;
  // One thread: the same description always gives the same bytes.
  video.ctx->thread_count = 1;
  if (h264) {
    // Video range BT.601, the way cameras record.
    video.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // These tags tell players how to turn the picture back into RGB; they must agree with
    // kVideoRange601, which does the conversion below.
    video.ctx->color_range = AVCOL_RANGE_MPEG;
    video.ctx->colorspace = AVCOL_SPC_SMPTE170M;
    video.ctx->color_primaries = AVCOL_PRI_SMPTE170M;
    video.ctx->color_trc = AVCOL_TRC_SMPTE170M;
    video.ctx->gop_size = clip.gop;
    video.ctx->max_b_frames = clip.bFrames;
    av_opt_set(video.ctx->priv_data, "preset", "veryfast", 0);
    av_opt_set_double(video.ctx->priv_data, "crf", clip.quality, 0);
    av_opt_set_int(video.ctx->priv_data, "sc_threshold", 0, 0);  // key frames on the GOP only
  } else {
    video.ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
    // Selects a fixed quantiser instead of a bit rate; the value must be given in lambda units,
    // hence the factor in the next step.
    video.ctx->flags |= AV_CODEC_FLAG_QSCALE;
    video.ctx->global_quality = FF_QP2LAMBDA * clip.quality;
  }
  // Containers such as MP4 keep codec parameters in the file header, not in the packets. The
  // encoder has to know this before it is opened.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) video.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(video.ctx, vc, nullptr);
  if (rc < 0) return engine::Error{std::string("cannot open the ") + vc->name + " encoder: " + AvError(rc)};
  video.st = avformat_new_stream(oc, nullptr);
  // Copied after opening, since that is when the encoder fills in its header data.
  avcodec_parameters_from_context(video.st->codecpar, video.ctx);
  video.st->time_base = video.ctx->time_base;

  audio.ctx = avcodec_alloc_context3(ac);
  // Must match the sample type that feedAudioTo writes: float for AAC, 16-bit integers for PCM.
  audio.ctx->sample_fmt = h264 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
  audio.ctx->sample_rate = clip.audioRate;
  av_channel_layout_default(&audio.ctx->ch_layout, 1);
  audio.ctx->time_base = AVRational{1, clip.audioRate};
  audio.ctx->flags |= AV_CODEC_FLAG_BITEXACT;
  if (h264) audio.ctx->bit_rate = 64000;
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) audio.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  rc = avcodec_open2(audio.ctx, ac, nullptr);
  if (rc < 0) return engine::Error{std::string("cannot open the ") + ac->name + " encoder: " + AvError(rc)};
  audio.st = avformat_new_stream(oc, nullptr);
  avcodec_parameters_from_context(audio.st->codecpar, audio.ctx);
  audio.st->time_base = audio.ctx->time_base;

  AVDictionary* muxing = nullptr;
  // The index first, as clips for streaming are written.
  if (h264) av_dict_set(&muxing, "movflags", "+faststart", 0);
  rc = avformat_write_header(oc, &muxing);
  av_dict_free(&muxing);
  if (rc < 0) return engine::Error{"cannot start the clip file: " + AvError(rc)};

  engine::Texture rgba(clip.width, clip.height);
  AVFrame* yuv = av_frame_alloc();
  yuv->format = video.ctx->pix_fmt;
  yuv->width = clip.width;
  yuv->height = clip.height;
  yuv->color_range = video.ctx->color_range;
  yuv->colorspace = video.ctx->colorspace;
  av_frame_get_buffer(yuv, 0);
  AVFrame* pcm = av_frame_alloc();
  // Multiplying before dividing keeps the length exact: 75 frames at 30 fps and 44100 Hz give
  // 110250 samples. The wide type matters, as 65535 frames at 48000 Hz exceed a 32-bit int.
  const std::size_t totalSamples = static_cast<std::size_t>(clip.frames) * clip.audioRate / clip.fps;
  // AAC takes frames of exactly its frame size (the last may be shorter); PCM goes with each
  // video frame, interleaved as cameras write it.
  const std::size_t aacFrame =
      audio.ctx->frame_size > 0 ? static_cast<std::size_t>(audio.ctx->frame_size) : 0;
  // The next sample to encode, which also serves as the timestamp of the next audio frame.
  std::size_t audioAt = 0;
  std::string error;
  // Encodes sound up to sample `until`. At 44100 Hz, 30 fps and AAC frames of 1024, the first
  // picture allows 1470 samples: one frame goes out and 446 wait. The second allows 2940, so
  // another goes out and 892 wait.
  auto feedAudioTo = [&](std::size_t until) {
    while (error.empty() && audioAt < until) {
      std::size_t n = until - audioAt;
      if (aacFrame) {
        if (n < aacFrame && until < totalSamples) return;  // wait for a whole frame
        n = std::min(n, aacFrame);
      }
      // Drops the old buffer and resets the fields, so all are set again. A new buffer is taken
      // because the encoder may still hold the last one.
      av_frame_unref(pcm);
      pcm->format = audio.ctx->sample_fmt;
      pcm->sample_rate = clip.audioRate;
      av_channel_layout_default(&pcm->ch_layout, 1);
      pcm->nb_samples = static_cast<int>(n);
      av_frame_get_buffer(pcm, 0);
      for (std::size_t k = audioAt; k < audioAt + n; ++k) {
        double v = 0;
        if (clip.art.shot == Shot::Pattern) {
          // Fades over a fiftieth of a second, 882 samples at 44100 Hz.
          const double env = Envelope(k, totalSamples, static_cast<std::size_t>(clip.audioRate / 50));
          // The phase comes from the sample's place in the whole clip, so the tone runs on
          // smoothly from one audio frame to the next.
          v = clip.toneGain * env * std::sin(2 * kPi * clip.toneHz * k / clip.audioRate);
        } else {
          v = ArtSample(clip.art, k, totalSamples, clip.audioRate, clip.fps);
        }
        if (h264)
          reinterpret_cast<float*>(pcm->data[0])[k - audioAt] = static_cast<float>(v);
        else
          reinterpret_cast<std::int16_t*>(pcm->data[0])[k - audioAt] =
              static_cast<std::int16_t>(std::lround(32767 * v));
      }
      pcm->pts = static_cast<std::int64_t>(audioAt);
      audioAt += n;
      // A message in `error` stops this loop and the picture loop, and skips the flushing and the
      // trailer.
      if ((rc = Feed(oc, audio, pcm)) < 0) error = "audio: " + AvError(rc);
    }
  };
  for (int i = 0; i < clip.frames && error.empty(); ++i) {
    DrawDemoFrame(rgba, clip, i);
    // The encoder may still refer to the previous picture, for example while it waits to code
    // B-frames; this gives the frame its own copy before it is overwritten.
    av_frame_make_writable(yuv);
    ToYuv420(rgba, yuv, h264 ? kVideoRange601 : kFullRange601);
    yuv->pts = i;
    yuv->quality = video.ctx->global_quality;  // the MJPEG quantiser is taken per frame
    if ((rc = Feed(oc, video, yuv)) < 0) error = "video: " + AvError(rc);
    // Counted from the start of the clip each time, so fractions do not add up: at 44100 Hz and 24
    // fps the limits are 1837, then 3675.
    feedAudioTo(static_cast<std::size_t>(i + 1) * clip.audioRate / clip.fps);
  }
  feedAudioTo(totalSamples);
  // The null frame makes each encoder give up the packets it holds back; this has to happen before
  // the trailer closes the file.
  if (error.empty() && (rc = Feed(oc, video, nullptr)) < 0) error = "video: " + AvError(rc);
  if (error.empty() && (rc = Feed(oc, audio, nullptr)) < 0) error = "audio: " + AvError(rc);
  if (error.empty() && (rc = av_write_trailer(oc)) < 0) error = "cannot finish the clip file: " + AvError(rc);
  // Frames are plain pointers, so errors after their allocation are collected in `error` and do
  // not return before this point.
  av_frame_free(&pcm);
  av_frame_free(&yuv);
  if (!error.empty()) return engine::Error{"clip \"" + clip.name + "\": " + error};
  return out.Take();
}

// Builds a mono 16-bit WAV by hand, samples first, because the header needs their size. A negative
// length gives a file with no samples.
std::string EncodeToneWav(double seconds, double hz, double gain, int rate) {
  const auto frames = static_cast<std::uint32_t>(std::max(0.0, seconds) * rate);
  std::string data;
  data.reserve(frames * 2);
  // A fade of 5 ms, 220 samples at 44100 Hz.
  const std::size_t fade = static_cast<std::size_t>(rate / 200);
  for (std::uint32_t i = 0; i < frames; ++i) {
    double v = gain * Envelope(i, frames, fade) * std::sin(2 * kPi * hz * i / rate);
    auto s = static_cast<std::int16_t>(std::lround(32767 * v));
    data.push_back(static_cast<char>(s & 0xff));
    data.push_back(static_cast<char>((s >> 8) & 0xff));
  }
  // Appends the low n bytes of v, lowest first, as RIFF stores its numbers.
  auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  std::string w = "RIFF";
  // The RIFF size leaves out the first 8 bytes: 36 more header bytes plus the samples. One second
  // at 22050 Hz has 44100 bytes of data, so 44136 is written.
  le(w, 36 + static_cast<std::uint32_t>(data.size()), 4);
  w += "WAVEfmt ";
  le(w, 16, 4);
  le(w, 1, 2);  // PCM
  le(w, 1, 2);  // mono
  le(w, static_cast<std::uint32_t>(rate), 4);
  // Bytes per second, followed by the 2 bytes per sample frame and the 16 bits per sample; the
  // three must agree.
  le(w, static_cast<std::uint32_t>(rate * 2), 4);
  le(w, 2, 2);
  le(w, 16, 2);
  w += "data";
  le(w, static_cast<std::uint32_t>(data.size()), 4);
  return w + data;
}

// Makes a stereo loop with the lower note on the left and the upper one on the right. The length
// is adjusted to whole cycles, so it can differ slightly from `seconds`.
engine::Result<std::string> EncodeMusicOgg(double seconds, double hz, double gain, int rate) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
  if (!codec) return engine::Error{"the Vorbis encoder is missing"};
  MemoryOutput out;
  // Ogg is written straight through without going back, so memory is enough.
  if (!out.Open("ogg", false)) return engine::Error{out.error};
  Encoder enc;
  enc.ctx = avcodec_alloc_context3(codec);
  enc.ctx->sample_rate = rate;
  enc.ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&enc.ctx->ch_layout, 2);
  enc.ctx->time_base = AVRational{1, rate};
  enc.ctx->bit_rate = 64000;
  enc.ctx->flags |= AV_CODEC_FLAG_BITEXACT;
  if (out.oc->oformat->flags & AVFMT_GLOBALHEADER) enc.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(enc.ctx, codec, nullptr);
  if (rc < 0) return engine::Error{"cannot open the Vorbis encoder: " + AvError(rc)};
  enc.st = avformat_new_stream(out.oc, nullptr);
  avcodec_parameters_from_context(enc.st->codecpar, enc.ctx);
  enc.st->time_base = enc.ctx->time_base;
  rc = avformat_write_header(out.oc, nullptr);
  if (rc < 0) return engine::Error{"cannot start the OGG file: " + AvError(rc)};

  // An even number of cycles of the lower note, so that both notes (the upper one is a fifth,
  // 1.5 times the frequency) end where they start and the file loops without a click.
  const double cycles = std::max(2.0, 2 * std::round(seconds * hz / 2));
  // For 2.01 seconds at 110 Hz the cycles come to 2 * round(110.55) = 222, with 333 for the upper
  // note; at a rate of 44100 that is 89002 samples.
  const std::size_t total = static_cast<std::size_t>(std::lround(cycles / hz * rate));
  const double loopSeconds = static_cast<double>(total) / rate;
  // Falls back to 1024 samples when the encoder asks for no particular frame size.
  const int chunk = enc.ctx->frame_size > 0 ? enc.ctx->frame_size : 1024;
  AVFrame* f = av_frame_alloc();
  std::string error;
  for (std::size_t at = 0; at < total && error.empty(); at += static_cast<std::size_t>(chunk)) {
    // The last chunk is cut to what is left, so the loop ends on its exact sample.
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(chunk), total - at));
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_FLTP;
    f->sample_rate = rate;
    av_channel_layout_default(&f->ch_layout, 2);
    f->nb_samples = n;
    av_frame_get_buffer(f, 0);
    auto* left = reinterpret_cast<float*>(f->data[0]);
    auto* right = reinterpret_cast<float*>(f->data[1]);
    for (int k = 0; k < n; ++k) {
      const double t = static_cast<double>(at + static_cast<std::size_t>(k)) / rate;
      // The volume swells between half and full, four whole times per loop, so it too meets itself
      // at the seam.
      const double pulse = 0.75 + 0.25 * std::sin(2 * kPi * 4 * t / loopSeconds);
      left[k] = static_cast<float>(gain * pulse * std::sin(2 * kPi * hz * t));
      right[k] = static_cast<float>(gain * pulse * std::sin(2 * kPi * hz * 1.5 * t));
    }
    f->pts = static_cast<std::int64_t>(at);
    if ((rc = Feed(out.oc, enc, f)) < 0) error = AvError(rc);
  }
  av_frame_free(&f);
  if (error.empty() && (rc = Feed(out.oc, enc, nullptr)) < 0) error = AvError(rc);
  if (error.empty() && (rc = av_write_trailer(out.oc)) < 0) error = AvError(rc);
  if (!error.empty()) return engine::Error{"music: " + error};
  return out.Take();
}

engine::Result<std::string> EncodeItemPng(int size, int item) {
  engine::Texture t(size, size, "item");
  DrawItemPicture(t.pixels.data(), size, item);
  return engine::EncodePng(t);
}

engine::Result<std::string> EncodePhotoPng(int size, const GirlLook& look, int variant, bool locked) {
  engine::Texture t(size, size, "photo");
  DrawPhotoPicture(t.pixels.data(), size, look, variant, locked);
  return engine::EncodePng(t);
}

// Builds a panel with rounded corners from two crossing rectangles and a disc in each corner, then
// puts a darker band with the label across the middle.
engine::Result<std::string> EncodeLabelledPng(int size, double hue, const std::string& label) {
  engine::Texture t(size, size, label);
  const int r = size / 6;
  FillRect(t, r, 0, size - 2 * r, size, Hue(hue));
  FillRect(t, 0, r, size, size - 2 * r, Hue(hue));
  // A disc is 2 * r + 1 pixels wide, hence the extra -1: at size 120, r is 20 and the far centre
  // 99, so the disc ends on the last pixel, 119.
  for (int cy : {r, size - r - 1})
    for (int cx : {r, size - r - 1}) FillCircle(t, cx, cy, r, Hue(hue));
  FillRect(t, size / 10, size / 2 - size / 8, size - size / 5, size / 4, Hue(hue, 0.6, 0.35));
  // The label keeps two pixels free at each end of the band. At size 120 that leaves 92: seven
  // characters fit at scale 2 with 82 pixels, while eight would need 94 and drop to scale 1.
  DrawTextCentred(t, size / 2, size / 2 - TextHeight(2) / 2, 2, size - size / 5 - 4, label,
                  Rgb{250, 250, 250});
  return engine::EncodePng(t);
}

}  // namespace contentpack
