/*
 * Builds the logical keys of video clips by putting enum names, numbers or given text into the
 * templates of VideoClipKeys. Each generator picks one template and passes its values, in
 * placeholder order, to the shared Fill helper.
 */
#include "media/clips/VideoClipKeys.h"

#include <vector>

#include "engine/text/Format.h"

namespace tickle {

namespace {

std::string Fill(std::string_view format, std::initializer_list<engine::FormatArg> args) {
  auto text = engine::FormatList(format, std::vector<engine::FormatArg>(args));
  // If formatting yields nothing, the template itself is returned with its placeholders still in
  // it, so callers get a string in either case.
  return text ? std::move(*text) : std::string(format);
}

}  // namespace

std::string VideoClipKeys::GirlScene::GenerateAreaVideoClipKey(GirlAreasVideoState girlAreaVideoState) {
  return Fill(GirlAreaVideoClipTemplate, {ToString(girlAreaVideoState)});
}

std::string VideoClipKeys::GirlScene::GenerateAreaTransitionVideoClipKey(GirlAreaName girlArea) {
  return Fill(TransitionVideoClipTemplate, {ToString(girlArea)});
}

std::string VideoClipKeys::GirlScene::GenerateItemReactionVideoClipKey(TickleItem tickleItem) {
  // The template supplies the word "Item": Feather becomes "FeatherItem_Reaction", which is not
  // the same text as the fixed key "FeatherItemReaction".
  return Fill(ItemReactionVideoClipTemplate, {ToString(tickleItem)});
}

std::string VideoClipKeys::GirlScene::GenerateCheckpointVideoClipKey(int checkpointVideoIndex) {
  return Fill(CheckpointVideoClipTemplate, {checkpointVideoIndex});
}

std::string VideoClipKeys::GirlScene::GenerateSuperItemVideoClipKey(std::string_view superItemNumber) {
  return Fill(SuperItemVideoClipTemplate, {superItemNumber});
}

std::string VideoClipKeys::Game::GenerateGameVideoClipKey(GirlAreaName girlArea,
                                                          GameVideoState gameVideoState) {
  return Fill(GameVideoClipKeyTemlate, {ToString(girlArea), ToString(gameVideoState)});
}

std::string VideoClipKeys::Game::GenerateFreeplayVideoClipKey(GirlAreaName girlArea,
                                                              GameVideoState gameVideoState) {
  // Here the area is the second word, after "Freeplay", and there is no "Background" as in the
  // normal game key.
  return Fill(FreeplayVideoClipKeyTemlate, {ToString(girlArea), ToString(gameVideoState)});
}

std::string VideoClipKeys::Game::GenerateGameFaceCalmVideoClipKey(GirlAreaName girlArea) {
  return Fill(GameFaceCalmVideoClipKeyTemlate, {ToString(girlArea)});
}

std::string VideoClipKeys::Game::GenerateGameFaceReactionVideoClipKey(GirlAreaName girlArea,
                                                                      int faceVideoNumber) {
  return Fill(GameFaceReactionVideoClipKeyTemlate, {ToString(girlArea), faceVideoNumber});
}

std::string VideoClipKeys::Game::GenerateTickleGameVideoClipKey(int areaNumber, int itemIndex,
                                                                TickleGameMode tickleGameMode) {
  // The values follow the template, not the parameter list: area 2, item 3 and mode Easy are
  // passed as Easy, 2, 3. Swapping them would still compile into a well-formed but different key.
  return Fill(TickleGameVideoClipKeyTemlate, {ToString(tickleGameMode), areaNumber, itemIndex});
}

}  // namespace tickle
