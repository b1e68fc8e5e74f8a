#pragma once
// Alignment of a text in its box, shared by fields, editors, grids and list controls.

#include <QObject>

namespace ksPlatform {
Q_NAMESPACE
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum TVertAlignment { tvaTop, tvaCenter, tvaBottom };
Q_ENUM_NS(TVertAlignment)
} // namespace ksPlatform

using ksPlatform::TAlignment;
using enum ksPlatform::TAlignment;
using ksPlatform::TVertAlignment;
using enum ksPlatform::TVertAlignment;
