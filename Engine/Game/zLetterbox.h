#pragma once
// The letterbox: the black bars that frame cinematic moments. They are a UI movie object of the scene
// whose own animations bring them in and out; while they show, the HUD hides.

class zScaleform;

constexpr unsigned int kEventHudInvisible = 0xAE72E9E5;
constexpr unsigned int kEventHudVisible = 0x27858BA2;

class zLetterbox {
public:
    /// Finds the scene's letterbox movie ("LetterBox_reference"); none when the scene has none.
    static void SceneSetup();
    /// Plays the bars in and hides the HUD, only while the game plays outside a multiplayer level and
    /// the bars are not already in.
    static void AnimateIn();
    /// The same, with the bars shown at once.
    static void AnimateInPop();
    /// Slides the bars out when they show; the HUD shows again in every case.
    static void AnimateOut();
    /// Takes the bars away at once when they show; the HUD shows again in every case.
    static void AnimateOutPop();

    static zScaleform* letterbox_ref;
};
