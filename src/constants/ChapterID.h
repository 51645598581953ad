#pragma once
// Chapter ids. No level belongs to a chapter, so no chapter is ever current.
#include <optional>
#include <string_view>

namespace tristate {

struct ChapterID {
    static constexpr std::string_view CHAPTER_1 = "chapter_1";
    static constexpr std::string_view CHAPTER_2 = "chapter_2";
    static constexpr std::string_view CHAPTER_3 = "chapter_3";
    static constexpr std::string_view CHAPTER_4 = "chapter_4";
    static constexpr std::string_view CHAPTER_5 = "chapter_5";
    static constexpr std::string_view CHAPTER_6 = "chapter_6";
    static constexpr std::string_view CHAPTER_7 = "chapter_7";
    static constexpr std::string_view CHAPTER_8 = "chapter_8";
    static constexpr std::string_view CHAPTER_9 = "chapter_9";
    static constexpr std::string_view CHAPTER_10 = "chapter_10";
    static constexpr std::string_view CHAPTER_11 = "chapter_11";
    static constexpr std::string_view CHAPTER_12 = "chapter_12";
    static constexpr std::string_view CHAPTER_13 = "chapter_13";

    // The chapter a level opens; none for every level.
    static std::optional<std::string_view> fromLevelID(std::string_view /*levelID*/) { return std::nullopt; }
};

}  // namespace tristate
