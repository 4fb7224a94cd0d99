#pragma once
// The text variables: the text boxes' "var" tag ("{var:NAME}") is replaced by the text of one of
// thirteen named variables (a player's health, the scene id, the missing controller, the accept and
// cancel button images, and a few fixed numbers of the system messages).

#include "Engine/Core/x/xFont.h"

/// Registers the "var" tag with the text boxes; once, at game start-up.
void var_init();
/// The tag's parse operation: with the action ':' and a name of two characters or more, the jot
/// inserts the named variable's text (nothing when no variable has that name, in any case).
void parse_tag_var(xtextbox::jot& j, const xtextbox& working, const xtextbox& box, const xtextbox::split_tag& tag);

// Each text lives in a buffer of its own until the same variable is read again.
const char* var_text_ActivePad();
const char* var_text_CurrentScene();
/// "Pn: current/maximum" hit points of player slot n; "" when the slot holds no player.
const char* var_text_HealthP1();
const char* var_text_HealthP2();
const char* var_text_HealthP3();
const char* var_text_HealthP4();
const char* var_text_MCMaxSpace();
const char* var_text_MCMinSpace();
const char* var_text_MissingPad();
const char* var_text_PlayerPosition();
const char* var_text_TrophyError();
const char* var_text_UIAcceptImage();
const char* var_text_UICancelImage();
