#pragma once
// Horizontal alignment of a text in its box, shared by fields, editors and grids.

#include <QObject>

namespace ksPlatform {
Q_NAMESPACE
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
} // namespace ksPlatform

using ksPlatform::TAlignment;
using enum ksPlatform::TAlignment;
