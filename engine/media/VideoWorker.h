#pragma once
// Internal to engine/media: the decoding thread of one video player. It opens the clip, then
// decodes ahead of playback into a small queue of pictures, and runs the seeks it is asked for;
// the player takes the pictures from the frame loop. Nothing here calls back: the player asks.
//
// Every answer belongs to the seek it follows (its generation): a seek empties the queue, and
// the first answer after it is that seek's landing. Without a seek, frames come in increasing
// order from where the last answer stood, skipping ahead to the frame the player says is due.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Result.h"
#include "engine/base/Texture.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"

namespace engine::media_detail {

struct DecodedFrame {
  bool seek = false;                 // the landing of a seek (or the open's first frame)
  std::int64_t index = -1;           // the frame shown; -1: a seek that found no decodable frame
  std::int64_t asked = -1;           // the frame asked for
  std::unique_ptr<Texture> picture;  // null for errors and empty landings
  std::string error;                 // set: decoding failed at `asked`; nothing follows until a seek
};

class VideoWorker {
 public:
  // Starts the thread, which opens `clip` with `decoder` at once. `depth`: pictures decoded ahead.
  VideoWorker(std::unique_ptr<IVideoDecoder> decoder, std::shared_ptr<const VideoClip> clip,
              std::size_t depth);
  // Stops the thread (see RequestStop) and joins it.
  ~VideoWorker();
  // Interrupts whatever the decoder is doing and lets the thread end on its own, freeing the
  // decoder there; no answer comes after this.
  void RequestStop();
  // The thread has ended: destroying the worker waits for nothing.
  bool finished() const { return finished_; }
  VideoWorker(const VideoWorker&) = delete;
  VideoWorker& operator=(const VideoWorker&) = delete;

  // The outcome of opening once known; with `wait`, waits for it. The open's first frame is then
  // the first answer (a landing of frame 0).
  std::optional<Result<VideoInfo>> Opened(bool wait);
  // The sound tracks (after a successful open).
  std::vector<std::shared_ptr<AudioClip>> AudioTracks() const;

  // Asks for frame `frame`; what was queued is dropped.
  void Seek(std::int64_t frame);
  // The next answer when it is a landing, an error or a frame at or before `due`; with `wait`,
  // waits while the queue is empty and the decoder still works toward one. Also tells the worker
  // that frames before `due` need not be decoded.
  std::optional<DecodedFrame> Next(std::int64_t due, bool wait);
  // Gives back a picture for reuse.
  void Recycle(std::unique_ptr<Texture> picture);
  VideoDecodeCounts Counts() const;

 private:
  void Run();
  void Decode();
  std::unique_ptr<Texture> TakePicture();  // a spare one or null, with the lock held
  // Makes `picture` (made when null) the clip's size. `info_` is fixed once the thread decodes.
  void Fit(std::unique_ptr<Texture>& picture) const;
  // Keeps an unused picture for reuse, or frees it with the lock let go meanwhile.
  void KeepOrFree(std::unique_ptr<Texture>& picture, std::unique_lock<std::mutex>& lock);

  std::unique_ptr<IVideoDecoder> decoder_;  // the thread's; others touch it under the lock only
  const std::shared_ptr<const VideoClip> clip_;
  const std::size_t depth_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // both ways: requests to the thread, answers to the player
  std::optional<Result<VideoInfo>> opened_;
  VideoInfo info_;
  std::vector<std::shared_ptr<AudioClip>> audio_;
  std::deque<DecodedFrame> ready_;
  std::vector<std::unique_ptr<Texture>> spare_;
  std::optional<std::int64_t> seekTo_;
  std::uint64_t generation_ = 0;
  std::int64_t next_ = 0;  // the first frame not yet answered in this generation
  std::int64_t due_ = 0;   // the player's frame due (a hint)
  bool exhausted_ = true;  // nothing more without a seek (the end, or an error)
  bool busy_ = true;       // the thread is inside the decoder
  bool stop_ = false;
  std::atomic<bool> finished_{false};
  VideoDecodeCounts counts_;
  std::thread thread_;
};

}  // namespace engine::media_detail
