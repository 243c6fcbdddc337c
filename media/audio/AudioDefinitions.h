/*
 * Gathers the string identifiers that audio code uses to name sources, sounds and the signal that
 * requests a sound. Everything is a compile-time string view over a literal, so the header needs
 * no source file and the text stays valid for the whole run. The nested structs keep separate key
 * spaces apart: interface sounds, game sounds and signal ids. A sender passes an interface key as
 * the argument of the play signal, as the privacy window's column does with its switch sound.
 */
#pragma once
// The ids and keys of audio: binding ids of the audio sources, the interface sound keys (the keys
// of the interface sound table, fired through "PlaySound"), the game sound keys and the signal id.

#include <array>
#include <string_view>

namespace tickle {

// Holds only static constants, so it is used as a named scope and no instance is needed. The
// values are matched as text: changing a literal, even only its case, breaks the match with any
// place that spells the same string by hand, while renaming a constant affects only code that
// refers to it by name.
struct AudioDefinitions {
  // Binding ids of the audio sources.
  static constexpr std::string_view MusicAudioSource = "MusicAudioSource";
  static constexpr std::string_view GameAudioSource = "GameAudioSource";
  static constexpr std::string_view ItemsAudioSource = "ItemsAudioSource";
  // The two plural ids carry the final "s" in their values as well, so a binding or lookup written
  // by hand must include it.
  static constexpr std::string_view VideoAudioSources = "VideoAudioSources";
  static constexpr std::string_view InterfaceAudioSources = "InterfaceAudioSources";

  // There are 29 named constants but 28 different values, because one is an alias. A new key with
  // its own value must also be added to All and the array size raised: an extra entry without the
  // larger size does not compile, while a larger size without the entry leaves an empty key at the
  // end.
  struct InterfaceSounds {
    static constexpr std::string_view DefaultClickSound = "DefaultClickSound";
    static constexpr std::string_view Custom1ClickSound = "Custom1ClickSound";
    static constexpr std::string_view ToggleSound = "ToggleSound";
    // The privacy policy column sends this same text as a literal when another block becomes the
    // closest, so the two spellings must stay equal.
    static constexpr std::string_view SwitchSound = "SwitchSound";
    static constexpr std::string_view ShowPanel1Sound = "ShowPanel1Sound";
    static constexpr std::string_view HidePanel1Sound = "HidePanel1Sound";
    static constexpr std::string_view ShowPanel2Sound = "ShowPanel2Sound";
    static constexpr std::string_view HidePanel2Sound = "HidePanel2Sound";
    static constexpr std::string_view GirlAreaClickSound = "GirlAreaClickSound";
    static constexpr std::string_view GirlAreasFillingSound = "GirlAreasFillingSound";
    // Has the value of GirlAreaClickSound, so hiding the areas and clicking one select the same
    // table entry. Code that receives the key cannot tell which constant was used, and listing
    // this one in All would produce a duplicate.
    static constexpr std::string_view GirlAreasHideSound = "GirlAreaClickSound";
    static constexpr std::string_view ShowInventoryCircleSound = "ShowInventoryCircleSound";
    static constexpr std::string_view InventoryCircleFillingSound = "InventoryCircleFillingSound";
    static constexpr std::string_view ItemPurchaseSuccessSound = "ItemPurchaseSuccessSound";
    static constexpr std::string_view InventoryItemSelectedSound = "InventoryItemSelectedSound";
    static constexpr std::string_view ShowStarSound = "ShowStarSound";
    static constexpr std::string_view ShowTickleModesSound = "ShowTickleModesSound";
    static constexpr std::string_view FeatherFlySound = "FeatherFlySound";
    static constexpr std::string_view CardFlip1Sound = "CardFlip1Sound";
    static constexpr std::string_view CardFlip2Sound = "CardFlip2Sound";
    static constexpr std::string_view GameCorrectSound = "GameCorrectSound";
    static constexpr std::string_view GameWrongSound = "GameWrongSound";
    static constexpr std::string_view TicklePointsCounterSound = "TicklePointsCounterSound";
    static constexpr std::string_view CoinsCounterSound = "CoinsCounterSound";
    static constexpr std::string_view GameWinSound = "GameWinSound";
    static constexpr std::string_view GameLoseSound = "GameLoseSound";
    static constexpr std::string_view PurchasingSound = "PurchasingSound";
    static constexpr std::string_view PurchasingFailedSound = "PurchasingFailedSound";
    // The only interface key without the "Sound" ending, in both name and value, so keys cannot be
    // built or recognised by that suffix.
    static constexpr std::string_view NotEnoughEnergy = "NotEnoughEnergy";

    // Every distinct key (GirlAreasHideSound shares GirlAreaClickSound's).
    static constexpr std::array<std::string_view, 28> All = {DefaultClickSound,
                                                             Custom1ClickSound,
                                                             ToggleSound,
                                                             SwitchSound,
                                                             ShowPanel1Sound,
                                                             HidePanel1Sound,
                                                             ShowPanel2Sound,
                                                             HidePanel2Sound,
                                                             GirlAreaClickSound,
                                                             GirlAreasFillingSound,
                                                             ShowInventoryCircleSound,
                                                             InventoryCircleFillingSound,
                                                             ItemPurchaseSuccessSound,
                                                             InventoryItemSelectedSound,
                                                             ShowStarSound,
                                                             ShowTickleModesSound,
                                                             FeatherFlySound,
                                                             CardFlip1Sound,
                                                             CardFlip2Sound,
                                                             GameCorrectSound,
                                                             GameWrongSound,
                                                             TicklePointsCounterSound,
                                                             CoinsCounterSound,
                                                             GameWinSound,
                                                             GameLoseSound,
                                                             PurchasingSound,
                                                             PurchasingFailedSound,
                                                             NotEnoughEnergy};
  };

  // Keys of the game sound table.
  struct GameSounds {
    // Differs from the interface key "GameCorrectSound", just as "WrongSound" differs from
    // "GameWrongSound". The pairs are not interchangeable, since each belongs to its own table.
    static constexpr std::string_view CorrectSound = "CorrectSound";
    static constexpr std::string_view WrongSound = "WrongSound";
  };

  struct CustomSignalIds {
    // The privacy policy installers look up their CustomSignal under this same text. The
    // snap-scroll installer resolves it with a literal and plays no switch sound if nothing is
    // found, so a mismatch there would show up as silence rather than as an error.
    static constexpr std::string_view PlaySound = "PlaySound";
  };
};

}  // namespace tickle
