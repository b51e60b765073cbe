// Outside text (server replies, file contents, peer data) quoted in a log line, bounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Core {

// The most bytes of outside text one log line quotes.
inline constexpr std::size_t kMaxQuotedBytes = 1024;

// text when it has at most `limit` bytes; else its first bytes (cut back to a whole UTF-8 sequence) and
// "... (N more bytes)", so a log line never carries an unbounded reply and says how much it left out.
std::string QuoteOutside(std::string_view text, std::size_t limit = kMaxQuotedBytes);

}  // namespace Core
