/*
 * Supplies the dark and Monokai presets as plain values. Each function starts from a new instance,
 * which holds the light colours, overwrites its fields and returns it by value, so a caller can
 * alter its copy without affecting later calls.
 */
#include "editor/text/syntax/format/SyntaxColorSettings.hpp"

namespace editor::text::syntax::format {

// Every field is assigned, including those whose value equals the light one, such as
// breakpointColor. A field added to the class but not here would silently keep its light colour in
// this preset.
SyntaxColorSettings SyntaxColorSettings::defaultDark() {
    SyntaxColorSettings s;
    s.backgroundColor = 0x1E1E1E;
    s.foregroundColor = 0xBBBBBB;
    s.invalidColor = 0xF44747;
    s.stringColor = 0xCE9178;
    s.numberColor = 0xB5CEA8;
    s.commentColor = 0x6A9955;
    s.regExpColor = 0x646695;
    s.colorColor = 0xCE9178;
    s.valueColor = 0xCE9178;
    s.keywordColor = 0x569CD6;
    s.fieldKeywordColor = 0x569CD6;
    s.methodKeywordColor = 0x569CD6;
    s.typeKeywordColor = 0x569CD6;
    s.moduleKeywordColor = 0x569CD6;
    s.thisSelfKeywordColor = 0x569CD6;
    s.fieldNameColor = 0x8CD8FC;
    s.methodNameColor = 0xD9D7A4;
    s.parameterNameColor = 0x9CDCFE;
    s.typeNameColor = 0x4EC9B0;
    s.languageConstantNameColor = 0x267F99;
    s.tagNameColor = 0x569CD6;
    s.tagAttributeNameColor = 0x8CD8FC;
    s.punctuationTagBrackets = 0x808080;
    s.annotationColor = 0xA0A040;
    s.preprocessorColor = 0x7F7F7F;
    s.selectionBackgroundColor = 0x264F78;
    s.selectionBackgroundAlpha = 1.0;
    // The same colour as the focused selection; only the alpha, 0.5 against 1.0, tells the two
    // apart.
    s.selectionUnfocusedBackgroundColor = 0x264F78;
    s.selectionUnfocusedBackgroundAlpha = 0.5;
    s.focusedLineBackgroundColor = 0x243030;
    s.debuggerStoppedLineBackgroundColor = 0x555040;
    s.searchResultBackgroundColor = 0x515C6A;
    s.breakpointColor = 0xE51400;
    s.unverifiedBreakpointColor = 0x848484;
    return s;
}

// Like the dark preset, this assigns every field, so a new field needs a line here too.
SyntaxColorSettings SyntaxColorSettings::monokai() {
    // The selection alphas are 128 of 255, not one half.
    constexpr double kHalfOpaque = 128.0 / 255.0;
    SyntaxColorSettings s;
    s.backgroundColor = 0x272822;
    s.foregroundColor = 0xF8F8F2;
    s.invalidColor = 0xF44747;
    s.stringColor = 0xE6DB74;
    s.numberColor = 0xAE81FF;
    s.commentColor = 0x88846F;
    s.regExpColor = 0xAE81FF;
    s.colorColor = 0xAE81FF;
    s.valueColor = 0xAE81FF;
    s.keywordColor = 0xF92672;
    s.fieldKeywordColor = 0x66D9EF;
    s.methodKeywordColor = 0x66D9EF;
    s.typeKeywordColor = 0x66D9EF;
    s.moduleKeywordColor = 0xF92672;
    s.thisSelfKeywordColor = 0xFD971F;
    s.fieldNameColor = 0xF8F8F2;
    s.methodNameColor = 0xA6E22E;
    s.parameterNameColor = 0xFD971F;
    s.typeNameColor = 0x66D9EF;
    s.languageConstantNameColor = 0x267F99;
    s.tagNameColor = 0xF92672;
    s.tagAttributeNameColor = 0xA6E22E;
    s.punctuationTagBrackets = 0xF8F8F2;
    s.annotationColor = 0xA8A8A2;
    s.preprocessorColor = 0xA8A8A2;
    s.selectionBackgroundColor = 0x878B91;
    // 128 / 255 is about 0.502, so the defaulted equality, which compares doubles exactly, treats
    // it as different from 0.5. Focused and unfocused selections share both colour and alpha here
    // and look the same.
    s.selectionBackgroundAlpha = kHalfOpaque;
    s.selectionUnfocusedBackgroundColor = 0x878B91;
    s.selectionUnfocusedBackgroundAlpha = kHalfOpaque;
    s.focusedLineBackgroundColor = 0x37352D;
    s.debuggerStoppedLineBackgroundColor = 0x67654D;
    s.searchResultBackgroundColor = 0x515C6A;
    s.breakpointColor = 0xE51400;
    s.unverifiedBreakpointColor = 0x848484;
    return s;
}

}  // namespace editor::text::syntax::format
