#pragma once

#include <QIcon>

namespace brannic_detail {

// The arrow button's 7 x 6 picture: a black triangle pointing down under two clear rows.
QIcon arrowIcon();

} // namespace brannic_detail
