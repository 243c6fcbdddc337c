#include "engine/media/VideoWorker.h"

#include <algorithm>
#include <chrono>

namespace engine::media_detail {
namespace {
// A wait for the decoder gives up after this long, so a decoder that hangs cannot stall the frame
// loop for ever (the player then goes on as if the frame were late).
constexpr std::chrono::seconds kWaitLimit{20};
// Pictures kept for reuse beyond those queued: a shown frame's old pixels come back one at a time.
constexpr std::size_t kSpares = 2;
}  // namespace

VideoWorker::VideoWorker(std::unique_ptr<IVideoDecoder> decoder, std::shared_ptr<const VideoClip> clip,
                         std::size_t depth)
    : decoder_(std::move(decoder)), clip_(std::move(clip)), depth_(std::max<std::size_t>(depth, 1)) {
  thread_ = std::thread([this] { Run(); });
}

VideoWorker::~VideoWorker() {
  RequestStop();
  thread_.join();
}

void VideoWorker::RequestStop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  if (decoder_) decoder_->Interrupt();
  changed_.notify_all();
}

std::optional<Result<VideoInfo>> VideoWorker::Opened(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait) changed_.wait_for(lock, kWaitLimit, [&] { return opened_.has_value(); });
  return opened_;
}

std::vector<std::shared_ptr<AudioClip>> VideoWorker::AudioTracks() const {
  std::lock_guard lock(mutex_);
  return audio_;
}

void VideoWorker::Seek(std::int64_t frame) {
  std::lock_guard lock(mutex_);
  ++generation_;
  seekTo_ = frame;
  due_ = frame;
  exhausted_ = false;
  // Freeing a picture takes a while: the thread frees what it does not reuse.
  for (auto& f : ready_)
    if (f.picture) spare_.push_back(std::move(f.picture));
  ready_.clear();
  changed_.notify_all();
}

std::optional<DecodedFrame> VideoWorker::Next(std::int64_t due, bool wait) {
  std::unique_lock lock(mutex_);
  if (due > due_) {
    due_ = due;
    changed_.notify_all();
  }
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  for (;;) {
    if (!ready_.empty()) {
      DecodedFrame& f = ready_.front();
      const bool isDue = f.seek || (f.error.empty() ? f.index <= due : f.asked <= due);
      if (!isDue) return std::nullopt;
      DecodedFrame out = std::move(f);
      ready_.pop_front();
      changed_.notify_all();
      return out;
    }
    const bool more = busy_ || seekTo_ || (!exhausted_ && opened_ && opened_->ok());
    if (!wait || !more) return std::nullopt;
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return std::nullopt;
  }
}

void VideoWorker::Recycle(std::unique_ptr<Texture> picture) {
  if (!picture) return;
  std::lock_guard lock(mutex_);
  spare_.push_back(std::move(picture));  // the thread frees a surplus
  changed_.notify_all();
}

VideoDecodeCounts VideoWorker::Counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

std::unique_ptr<Texture> VideoWorker::TakePicture() {
  if (spare_.empty()) return nullptr;
  auto p = std::move(spare_.back());
  spare_.pop_back();
  return p;
}

void VideoWorker::Fit(std::unique_ptr<Texture>& picture) const {
  if (!picture) picture = std::make_unique<Texture>();
  if (picture->width != info_.width || picture->height != info_.height ||
      picture->pixels.size() != static_cast<std::size_t>(info_.width) * info_.height * 4)
    picture->Resize(info_.width, info_.height);
}

void VideoWorker::Run() {
  Decode();
  // The decoder and the pictures end here, off the frame loop (a codec joins its own threads as
  // it closes; large pictures take a while to free).
  std::unique_ptr<IVideoDecoder> decoder;
  std::deque<DecodedFrame> ready;
  std::vector<std::unique_ptr<Texture>> spare;
  {
    std::lock_guard lock(mutex_);
    decoder = std::move(decoder_);
    ready.swap(ready_);
    spare.swap(spare_);
  }
  decoder.reset();
  ready.clear();
  spare.clear();
  finished_ = true;
}

void VideoWorker::Decode() {
  auto first = std::make_unique<Texture>();
  auto opened = decoder_->Open(*clip_, *first);
  std::unique_lock lock(mutex_);
  counts_ = decoder_->Counts();
  busy_ = false;
  if (opened) {
    info_ = opened.value();
    audio_ = decoder_->AudioTracks();
    DecodedFrame f;
    f.seek = true;
    f.index = f.asked = 0;
    f.picture = std::move(first);
    ready_.push_back(std::move(f));
    next_ = 1;
    exhausted_ = info_.frameCount <= 1;
  }
  opened_ = std::move(opened);
  changed_.notify_all();
  if (!opened_->ok()) return;

  for (;;) {
    changed_.wait(lock, [&] {
      return stop_ || seekTo_ || (!exhausted_ && ready_.size() < depth_) || spare_.size() > kSpares;
    });
    if (stop_) return;
    if (spare_.size() > kSpares) {
      auto surplus = std::move(spare_.back());
      spare_.pop_back();
      lock.unlock();
      surplus.reset();
      lock.lock();
      continue;
    }
    const bool seek = seekTo_.has_value();
    const std::int64_t asked = seek ? *seekTo_ : std::max(next_, due_);
    seekTo_.reset();
    const std::uint64_t generation = generation_;
    auto picture = TakePicture();
    busy_ = true;
    lock.unlock();
    Fit(picture);  // allocating a picture takes a while: not under the lock
    std::int64_t skipped = 0;
    auto shown = decoder_->DecodeTo(asked, seek, *picture, &skipped);
    lock.lock();
    busy_ = false;
    counts_ = decoder_->Counts();
    if (generation != generation_) {
      // A newer seek came while this one decoded: only its own answer counts.
      KeepOrFree(picture, lock);
      changed_.notify_all();
      continue;
    }
    DecodedFrame f;
    f.seek = seek;
    f.asked = asked;
    if (!shown) {
      f.error = shown.error();
      exhausted_ = true;
    } else if (shown.value() >= 0) {
      f.index = shown.value();
      f.picture = std::move(picture);
      next_ = f.index + 1;
      exhausted_ = next_ >= info_.frameCount;
    } else {
      exhausted_ = true;  // nothing decodable from `asked` on
    }
    if (seek || !f.error.empty() || f.index >= 0) ready_.push_back(std::move(f));
    changed_.notify_all();
    KeepOrFree(picture, lock);
  }
}

void VideoWorker::KeepOrFree(std::unique_ptr<Texture>& picture, std::unique_lock<std::mutex>& lock) {
  if (!picture) return;
  if (spare_.size() < kSpares) {
    spare_.push_back(std::move(picture));
    return;
  }
  lock.unlock();
  picture.reset();
  lock.lock();
}

}  // namespace engine::media_detail
