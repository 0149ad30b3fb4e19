#pragma once
// The names of everything the game keeps in the preferences store. Each text is the logical
// key; the store itself only ever sees it encrypted (see EncryptedPrefs). Keys that some
// screens name without this class ("PAUSE_TIME", "KEY_INSTALLED_AT", "Language") live with
// their readers. A few constants name keys that no code reads or writes any more; they stay
// so that old saves keep their meaning.

namespace Kestrova::Util::Constants {

class KEY {
public:
    static constexpr const char* BALL_LEVEL = "BALL_LEVEL";
    static constexpr const char* POWER_LEVEL = "POWER_LEVEL";
    static constexpr const char* HP_LEVEL = "HP_LEVEL";
    static constexpr const char* SPEED_LEVEL = "SPEED_LEVEL";
    static constexpr const char* EARNING_LEVEL = "EARNING_LEVEL";
    // The coin balance, a 64-bit number kept as its decimal text.
    static constexpr const char* CURRENT_MONEY = "CURRENT_MONEY";
    static constexpr const char* PLAY_COUNT = "PLAY_COUNT";
    static constexpr const char* LEVEL_COUNT = "LEVEL_COUNT";
    static constexpr const char* GOAL_CHECKPOINT = "GOAL_CHECKPOINT";
    static constexpr const char* IS_VIBRATION = "KEY_ISVIBRATION";
    static constexpr const char* IS_AUDIO = "KEY_ISAUDIO";
    static constexpr const char* MAX_POSITION = "MAX_POSITION";
    static constexpr const char* CURRENT_OWN_DISK_COUNT = "CURRENT_OWN_DISK_COUNT";
    static constexpr const char* CURRENT_LEFT_OWN_DISK_COUNT = "CURRENT_OWN_DISK_COUNT";
    static constexpr const char* CURRENT_RIGHT_OWN_DISK_COUNT = "CURRENT_OWN_DISK_COUNT";
    static constexpr const char* CURRENT_PLAYER_SKIN = "CURRENT_PLAYER_SKIN";
    static constexpr const char* SKIN_UNLOCK_COUNTDOWN = "SKIN_UNLOCK_COUNTDOWN";
    // Set by a game button when it is tapped, so the character ignores that same touch.
    static constexpr const char* IS_BUTTON_TAP_TOP = "IS_BUTTON_TAP_TOP";
    static constexpr const char* IS_FIRST_PLAY = "IS_FIRST_PLAY";
    static constexpr const char* IS_SECOND_PLAY = "IS_SECOND_PLAY";
    static constexpr const char* IS_FIRST_LEVELUP_POWER = "IS_FIRST_LEVELUP_POWER";
    static constexpr const char* IS_BUTTON_TAP_CORRECT = "IS_BUTTON_TAP_CORRECT";
    static constexpr const char* TAPPED_VIDEO_BUTTON = "TAPPED_VIDEO_BUTTON";
    static constexpr const char* IS_HAVE_SKIN_1 = "IS_HAVE_SKIN_1";
    static constexpr const char* IS_HAVE_SKIN_2 = "IS_HAVE_SKIN_2";
    static constexpr const char* IS_HAVE_SKIN_3 = "IS_HAVE_SKIN_3";
    static constexpr const char* IS_HAVE_SKIN_4 = "IS_HAVE_SKIN_4";
    static constexpr const char* IS_HAVE_SKIN_5 = "IS_HAVE_SKIN_5";
    static constexpr const char* IS_HAVE_SKIN_6 = "IS_HAVE_SKIN_6";
    static constexpr const char* IS_HAVE_SKIN_7 = "IS_HAVE_SKIN_7";
    static constexpr const char* IS_HAVE_SKIN_8 = "IS_HAVE_SKIN_8";
    static constexpr const char* IS_HAVE_SKIN_9 = "IS_HAVE_SKIN_9";
    static constexpr const char* IS_HAVE_SKIN_10 = "IS_HAVE_SKIN_10";
    static constexpr const char* IS_HAVE_SKIN_11 = "IS_HAVE_SKIN_11";
    static constexpr const char* IS_HAVE_SKIN_12 = "IS_HAVE_SKIN_12";
};

}  // namespace Kestrova::Util::Constants
