#pragma once
// The names of the app's sounds. The sound manager's lists in the scenes hold entries under
// these names; the app itself plays "SE_Yes", "SE_No", "SE_Tap" and "Loading_BGM".
struct SoundDefaultConst {
  static constexpr const char* Title_BGM = "Title_BGM";
  static constexpr const char* Home_BGM = "Home_BGM";
  static constexpr const char* GamePlay_BGM = "GamePlay_BGM";
  static constexpr const char* Loading_BGM = "Loading_BGM";
  static constexpr const char* Conversation_BGM = "Conversation_BGM";
  static constexpr const char* Making_BGM = "Making_BGM";
  static constexpr const char* SE_Yes = "SE_Yes";
  static constexpr const char* SE_No = "SE_No";
  static constexpr const char* SE_Tap = "SE_Tap";
  static constexpr const char* SE_GameStart = "SE_GameStart";
  static constexpr const char* SE_GetItem = "SE_GetItem";
  static constexpr const char* SE_Conversation_CharAppear = "SE_Conversation_CharAppear";
  static constexpr const char* SE_MakingSticker = "SE_MakingSticker";
};
