/*
 * Draws a ring of sparkles round a button and makes each one pulse in its own tween.
 * AddSuperItemSparkles builds the images once; SetEmitting then starts one loop per image, and
 * each loop restarts itself on completion for as long as `emitting_` is set.
 */
#include "girl_scene/superitems/SuperItemSparkles.h"

#include <cmath>
#include <string>

#include "ui/layout/Ui.h"
#include "ui/scene/UiArt.h"

namespace tickle {

namespace {
constexpr int kSparkles = 6;
constexpr float kRingRadius = 0.5f;  // of the button's size, from its centre
constexpr float kSparkleSize = 0.24f;  // of the button's size
}  // namespace

void SuperItemSparkles::SetEmitting(bool emitting) {
  // A repeated call with the same value changes nothing, so sparkles in mid-round do not jump back
  // to their start.
  if (emitting == emitting_) return;
  emitting_ = emitting;
  if (!emitting) return;  // each loop ends its round and stays hidden
  if (loops_.size() != sparkles.size()) loops_.assign(sparkles.size(), {});
  for (std::size_t i = 0; i < sparkles.size(); ++i) Twinkle(i);
}

// Creates the tween on first use and reuses it afterwards. Round lengths run from 0.9 s for index
// 0 to 1.75 s for index 5.
void SuperItemSparkles::Twinkle(std::size_t index) {
  engine::Ref<engine::Image> sparkle = sparkles[index];
  engine::Tweener<float>& loop = loops_[index];
  if (!loop) {
    // Each its own length, so the ring never twinkles in step.
    const float seconds = 0.9f + 0.17f * static_cast<float>(index);
    // The phase runs from 0 to 1, so the sine rises and falls once: at 0.5 scale and alpha are
    // both 1, at either end the scale is 0.35 and the alpha 0. The image is held by Ref and
    // tested, as it may be gone before the tween is.
    loop = CreateTween<float>([] { return 0.f; },
                              [sparkle](float phase) {
                                auto* image = sparkle.Get();
                                if (!image) return;
                                // Grows from a third of its size and back; gone while faint.
                                const float s = std::sin(phase * 3.14159265f);
                                const float scale = 0.35f + 0.65f * s;
                                image->rectTransform()->SetLocalScale({scale, scale, 1});
                                engine::Color c = image->color();
                                c.a = s < 0.05f ? 0.f : s;
                                image->SetColor(c);
                              },
                              1.f, seconds);
    // The finished tween must be kept, or the Restart calls would have nothing left to run.
    loop.SetAutoKill(false);
    loop.OnComplete(Bind(this, [index](SuperItemSparkles* self) {
      if (self->emitting_) self->loops_[index].Restart();
    }));
  }
  loop.Restart();
}

SuperItemSparkles& AddSuperItemSparkles(engine::RectTransform& button, engine::Vector2 size) {
  auto& root = ui::Rect(button, {.name = "SuperItemParticles", .anchors = ui::kStretch});
  root.gameObject().SetAsFirstSibling();
  auto& particles = root.gameObject().AddComponent<SuperItemSparkles>();
  // Alpha starts at 0 and is the only channel the loops change, so the alternating tints stay as
  // set here.
  const engine::Color colors[] = {engine::Color(1, 0.92f, 0.55f, 0), engine::Color(1, 1, 1, 0)};
  for (int i = 0; i < kSparkles; ++i) {
    // Starts at 90 degrees and steps by 60. For a 100 by 100 button the side is 24 and the first
    // sparkle's corner is {38, 88}, which centres it on the button's edge.
    const float angle = 3.14159265f / 2 + i * 2 * 3.14159265f / kSparkles;
    const float side = size.x * kSparkleSize;
    const engine::Vector2 at{size.x / 2 + std::cos(angle) * size.x * kRingRadius - side / 2,
                             size.y / 2 + std::sin(angle) * size.y * kRingRadius - side / 2};
    auto& rt = ui::Rect(root, {.name = "Sparkle" + std::to_string(i + 1),
                               .anchors = ui::Area({at.x, at.y, side, side}, size)});
    rt.SetLocalScale({0, 0, 1});  // the loops grow them from nothing
    particles.sparkles.emplace_back(
        &ui::Image(rt, {.sprite = GetUiArt().circle, .color = colors[i % 2], .raycastTarget = false}));
  }
  root.gameObject().SetActive(false);
  return particles;
}

}  // namespace tickle
