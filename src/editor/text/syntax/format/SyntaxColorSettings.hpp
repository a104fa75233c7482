#pragma once

#include <cstdint>

namespace editor::text::syntax::format {

// The colours (0xRRGGBB) an owner builds an editor's text styles from, with three presets. The
// plain format builder reads only `foregroundColor`; the rest name syntax elements and editor
// backgrounds for owners that build their own styles. A new instance holds the light values.
class SyntaxColorSettings {
public:
    static SyntaxColorSettings defaultLight() { return {}; }
    static SyntaxColorSettings defaultDark();
    static SyntaxColorSettings monokai();

    std::uint32_t backgroundColor = 0xFFFFFE;
    std::uint32_t foregroundColor = 0x131313;
    std::uint32_t invalidColor = 0xCD3131;
    std::uint32_t stringColor = 0xA31515;
    std::uint32_t numberColor = 0x098658;
    std::uint32_t commentColor = 0x008000;
    std::uint32_t regExpColor = 0x811F3F;
    std::uint32_t colorColor = 0x0451A5;
    std::uint32_t valueColor = 0x0451A5;
    std::uint32_t keywordColor = 0x0000FF;
    std::uint32_t fieldKeywordColor = 0x0000FF;
    std::uint32_t methodKeywordColor = 0x0000FF;
    std::uint32_t typeKeywordColor = 0x0000FF;
    std::uint32_t moduleKeywordColor = 0x0000FF;
    std::uint32_t thisSelfKeywordColor = 0x0000FF;
    std::uint32_t fieldNameColor = 0x001080;
    std::uint32_t methodNameColor = 0x795E26;
    std::uint32_t parameterNameColor = 0x001080;
    std::uint32_t typeNameColor = 0x267F99;
    std::uint32_t languageConstantNameColor = 0x267F99;
    std::uint32_t tagNameColor = 0x800000;
    std::uint32_t tagAttributeNameColor = 0xFF0000;
    std::uint32_t punctuationTagBrackets = 0x800000;
    std::uint32_t annotationColor = 0x808000;
    std::uint32_t preprocessorColor = 0xA31515;
    std::uint32_t selectionBackgroundColor = 0xADD6FF;
    double selectionBackgroundAlpha = 1.0;
    std::uint32_t selectionUnfocusedBackgroundColor = 0xADD6FF;
    double selectionUnfocusedBackgroundAlpha = 0.5;
    std::uint32_t focusedLineBackgroundColor = 0xEDFBFB;
    std::uint32_t debuggerStoppedLineBackgroundColor = 0xFFFFCC;
    std::uint32_t searchResultBackgroundColor = 0xA8AC94;
    std::uint32_t breakpointColor = 0xE51400;
    std::uint32_t unverifiedBreakpointColor = 0x848484;

    bool operator==(const SyntaxColorSettings&) const = default;
};

}  // namespace editor::text::syntax::format
