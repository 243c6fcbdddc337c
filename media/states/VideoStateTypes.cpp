/*
 * Gives each video state as text through one overload per enum; the returned views point at string
 * literals, so they stay valid for the whole run and cost no allocation.
 */
#include "media/states/VideoStateTypes.h"

namespace tickle {

std::string_view EnumName(GirlAreasVideoState v) {
  switch (v) {
    case GirlAreasVideoState::None:
      return "None";
    case GirlAreasVideoState::Idle:
      return "Idle";
    case GirlAreasVideoState::ArmpitsArea:
      return "ArmpitsArea";
    case GirlAreasVideoState::BellyArea:
      return "BellyArea";
    case GirlAreasVideoState::HipsArea:
      return "HipsArea";
    case GirlAreasVideoState::FootsArea:
      return "FootsArea";
  }
  // Reached only by a number cast to the enum that matches no case, such as 6, which yields an
  // empty view.
  return {};
}

std::string_view EnumName(GameVideoState v) {
  switch (v) {
    case GameVideoState::None:
      return "None";
    case GameVideoState::Calm:
      return "Calm";
    case GameVideoState::Reaction:
      return "Reaction";
    case GameVideoState::WinGame:
      return "WinGame";
  }
  return {};
}

std::string_view EnumName(FaceVideoState v) {
  switch (v) {
    case FaceVideoState::None:
      return "None";
    case FaceVideoState::Calm:
      return "Calm";
    case FaceVideoState::Reaction:
      return "Reaction";
  }
  return {};
}

}  // namespace tickle
