/*
 * Holds the printing system's user-visible texts as UTF-8 compile-time constants, which the print
 * styles dialog turns into QStrings. An ampersand marks the following letter as the keyboard
 * mnemonic of a label or button, and each %s is filled by a formatting call with one argument.
 */
#pragma once
// The printing system's texts.

namespace ksPrintStrs {
inline constexpr const char *DefineStylesCaption = "Define Print Styles";
inline constexpr const char *StylesLabel = "&Styles:";
inline constexpr const char *CaptionLabel = "&Name:";
inline constexpr const char *HeaderLabel = "Header";
inline constexpr const char *FooterLabel = "Footer";
inline constexpr const char *LeftLabel = "Left:";
inline constexpr const char *CenterLabel = "Center:";
inline constexpr const char *RightLabel = "Right:";
inline constexpr const char *SolidBandsLabel = "Header and footer on &black bands";
inline constexpr const char *BackgroundLabel = "&Background picture";
inline constexpr const char *PageSetupButton = "Page &Setup...";
inline constexpr const char *SetCurrentButton = "Set &Current";
inline constexpr const char *AddButton = "&Add";
inline constexpr const char *CopyButton = "Co&py";
inline constexpr const char *DeleteButton = "&Delete";
inline constexpr const char *NewStyleCaption = "New Style";
// Takes the caption of the style being copied as its one argument, so copying a style named Letter
// gives Copy of Letter.
inline constexpr const char *CopyOfCaption = "Copy of %s";
// Only tells the user which fields exist; the dialog gives each new style a footer that uses one
// of them, [Page # of Pages #].
inline constexpr const char *FieldsHint
    = "Fields: [Page #], [Pages #], [Page # of Pages #], [Date Printed], [Time Printed], "
      "[Date & Time Printed], [User Name], [Title]";
inline constexpr const char *PreviewCaption = "Print Preview";
inline constexpr const char *CannotWritePdf = "Cannot write the file \"%s\".";
inline constexpr const char *DefaultPdfName = "%s.pdf";
} // namespace ksPrintStrs
