#pragma once
// The suite's fonts. Its looks are measured in "Tahoma" and "MS Sans Serif"; Debian's
// fonts-wine ships both (and "Marlett") without registering them with fontconfig, so they are
// added to the application's font database here. Families that are not available map to the
// nearest installed face through a fixed substitution table.

#include <QFont>
#include <QString>

// Registers the fonts once per process; returns the families that could be loaded.
QStringList EnsureDemoFonts();

// The installed family that stands in for Family (Family itself when it is available).
QString SubstituteFontFamily(const QString &Family);

// A font in pixels, as the suite's measurements are given.
QFont MakeFont(const QString &Family, int PixelSize, bool Bold = false);
