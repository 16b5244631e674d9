#pragma once

namespace orb {

// The most characters a one-line text field takes (memos take any length). Text columns are
// unbounded on both engines; this is the program's own bound, which also keeps every
// contains-pattern far inside what the engines accept.
inline constexpr int lineTextMaxLength = 255;

} // namespace orb
