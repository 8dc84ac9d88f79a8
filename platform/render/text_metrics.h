#pragma once
// Where a text's line sits about its anchor. A text command is centred vertically on its box:
// the line's centre, half-way between the font's ascent and descent lines, lies on the box's
// middle. Drawing a text needs its alphabetic baseline, which lies below that centre by half
// of (ascent - descent), descent counted positive below the baseline.
//
// Texts are set in Noto Sans CJK JP (Debian's fonts-noto-cjk) in every backend; its line
// metrics (hhea ascender 1160 and descender -288 of 1000 units) place the snapshots' texts.
// The window measures the font it actually opened, so a fallback font still sits centred.
namespace al {

constexpr double kTextAscentEm = 1.160;
constexpr double kTextDescentEm = 0.288;

// The baseline's distance below the line's centre, in em.
constexpr double BaselineBelowCentreEm(double ascentEm, double descentEm) { return (ascentEm - descentEm) / 2; }

constexpr double kTextBaselineBelowCentreEm = BaselineBelowCentreEm(kTextAscentEm, kTextDescentEm);

}  // namespace al
