// Request heads and framed request writes; response-head and chunk parsing.
#include "net/HTTPProcesser.h"

#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Core {
namespace {

constexpr std::size_t kChunkReserve = 64;  // room kept in the write buffer for a chunk's size line and line ends

// The path and query as sent: bytes outside ASCII are percent-escaped, the rest is kept as written.
std::string EscapedTarget(std::string_view target) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : target) {
    if (c >= 0x80) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Upper-case hexadecimal without leading zeros, as chunk-size lines are written.
std::string Hex(std::size_t value) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), digits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A decimal field of at most `digits` digits, without a sign; none for anything else. The bound keeps
// the value within int whatever the digits.
std::optional<int> ParseUnsigned(std::string_view text, std::size_t digits) {
  if (text.size() > digits || text.starts_with('-')) return std::nullopt;
  return Runtime::Text::ParseInteger<int>(text);
}

// The status line's second field as a decimal status code, and the text after it.
void ParseStatusLine(const std::string& line, int& status, std::string& reason) {
  const std::size_t first = line.find(' ');
  if (first == std::string::npos) throw std::runtime_error("HTTP header ERROR:" + QuoteOutside(line));
  const std::size_t end = line.find(' ', first + 1);
  const std::string_view field = std::string_view(line).substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
  const std::optional<int> value = ParseUnsigned(field, 9);
  if (!value) throw std::runtime_error("HTTP header ERROR:" + QuoteOutside(line));
  status = *value;
  reason = end == std::string::npos ? std::string() : line.substr(end + 1);
}

}  // namespace

const std::array<std::uint8_t, 2> HTTPProcesser::EOL = {13, 10};

std::string HTTPProcesser::EncodeRequestHead(const HTTPRequestHead& request) {
  const HTTPHeaderTable& headers = request.headers;
  std::string head = request.method + " " + EscapedTarget(request.target) + " HTTP/1.1\r\n";
  if (!headers.Contains("Host")) {
    const int port = request.port;
    head += "Host: " + (port == 80 || port == 443 ? request.host : request.host + ":" + ToText(port)) + "\r\n";
  }
  if (!headers.Contains("User-Agent")) head += std::string("User-Agent: ") + kUserAgent + "\r\n";
  if (!headers.Contains("Connection")) head += request.keepAlive ? "Connection: Keep-Alive, TE\r\n" : "Connection: close, TE\r\n";
  if (!headers.Contains("Accept")) head += "Accept: */*\r\n";
  if (!headers.Contains("Accept-Encoding")) head += "Accept-Encoding: identity\r\n";
  if (!headers.Contains("Keep-Alive")) head += "Keep-Alive: timeout=10\r\n";
  if (!headers.Contains("TE")) head += "TE: identity\r\n";
  if (!headers.Contains("Content-Type"))
    head += request.bodyIsUTF8 ? "Content-Type: application/x-www-form-urlencoded;charset=utf-8\r\n"
                               : "Content-Type: application/octet-stream\r\n";
  for (const auto& [name, value] : headers.Entries()) head += name + ": " + value + "\r\n";
  if (SendsChunked(request.bodyLength))
    head += "Transfer-Encoding: Chunked\r\n";
  else if (request.bodyLength > 0)
    head += "Content-Length: " + ToText(request.bodyLength) + "\r\n";
  head += "\r\n";
  return head;
}

void HTTPProcesser::WriteRequest(std::string_view head, std::span<const std::uint8_t> body, const WriteStep& write) {
  if (!SendsChunked(body.size())) {
    if (body.empty()) {
      write(BytesOf(head), true);
      return;
    }
    if (!write(BytesOf(head), false)) return;
    write(body, true);
    return;
  }
  const std::size_t capacity = std::min<std::size_t>(head.size() + body.size() + kChunkReserve, kWriteBufferSize);
  std::vector<std::uint8_t> buffer;
  buffer.reserve(capacity);
  buffer.assign(head.begin(), head.end());
  // A head that leaves no room for a first chunk goes out alone; the chunks follow in empty buffers.
  if (buffer.size() + kChunkReserve >= capacity) {
    if (!write(buffer, false)) return;
    buffer.clear();
  }
  std::size_t offset = 0;
  for (;;) {
    const std::size_t size = std::min(body.size() - offset, capacity - buffer.size() - kChunkReserve);
    const std::string sizeLine = Hex(size);
    buffer.insert(buffer.end(), sizeLine.begin(), sizeLine.end());
    buffer.insert(buffer.end(), EOL.begin(), EOL.end());
    buffer.insert(buffer.end(), body.begin() + static_cast<std::ptrdiff_t>(offset),
                  body.begin() + static_cast<std::ptrdiff_t>(offset + size));
    buffer.insert(buffer.end(), EOL.begin(), EOL.end());
    if (size == 0) {
      write(buffer, true);
      return;
    }
    if (!write(buffer, false)) return;
    buffer.clear();
    offset += size;
  }
}

bool HTTPProcesser::TryDecodeHeaders(CSocketStream& stream, HTTPResponseHead& head) {
  const auto bytes = stream.GetBuffer();
  const std::string_view held(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(stream.Length()));
  // Only the first kMaxHeadLength bytes can hold a head; what follows them is body.
  const std::string_view data = held.substr(0, kMaxHeadLength);
  const std::size_t end = data.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (data.size() >= static_cast<std::size_t>(kMaxHeadLength))
      throw std::runtime_error("HTTP header too long: no end within " + ToText(kMaxHeadLength) + " bytes");
    stream.SetPosition(stream.Length());
    return false;
  }
  // The lines up to and including the first of the two line ends.
  const std::string_view lines = data.substr(0, end + 2);
  std::size_t lineStart = 0;
  std::size_t lineEnd = lines.find("\r\n");
  const std::string statusLine(lines.substr(0, lineEnd));
  if (!Runtime::Text::StartsWithIgnoreCase(statusLine, "HTTP/"))
    throw std::runtime_error("HTTP header ERROR:" + QuoteOutside(statusLine));
  HTTPResponseHead parsed;
  ParseStatusLine(statusLine, parsed.status, parsed.reason);

  HTTPHeaderTable& table = parsed.headers;
  table = HTTPHeaderTable(32);
  for (lineStart = lineEnd + 2; lineStart < lines.size(); lineStart = lineEnd + 2) {
    lineEnd = lines.find("\r\n", lineStart);
    const std::string_view line = lines.substr(lineStart, lineEnd - lineStart);
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    const std::string name(line.substr(0, colon));
    const std::string value(Runtime::Text::Trim(line.substr(colon + 2)));
    if (!name.empty() && !value.empty()) table.Set(name, value);
  }
  const std::string* transferEncoding = table.FindIgnoreCase("Transfer-Encoding");
  parsed.chunked = transferEncoding && Runtime::Text::EqualsIgnoreCase(*transferEncoding, "chunked");
  // A sign, a list or a number too large for the body counters gives none: nothing is read on its word.
  if (const std::string* length = table.FindIgnoreCase("Content-Length")) parsed.contentLength = ParseUnsigned(*length, 10);
  head = std::move(parsed);
  stream.SetPosition(static_cast<std::int64_t>(end + 4));
  return true;
}

bool HTTPProcesser::TryDecodeChunkedSize(CSocketStream& stream, int& size) {
  size = -1;
  const auto bytes = stream.GetBuffer();
  const std::size_t position = static_cast<std::size_t>(stream.Position());
  const std::size_t length = static_cast<std::size_t>(stream.Length());
  if (position >= length) return false;
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()) + position, length - position);
  const std::size_t lineEnd = data.find("\r\n");
  if (lineEnd == std::string_view::npos) return false;
  const std::string_view text = Runtime::Text::Trim(data.substr(0, lineEnd));
  if (text.empty()) throw std::runtime_error("HTTP chunk size ERROR:" + QuoteOutside(data.substr(0, lineEnd)));
  // Hexadecimal, bounded by the body counters rather than by int: the shared decimal parser does not fit.
  long long value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) throw std::runtime_error("HTTP chunk size ERROR:" + QuoteOutside(text));
    value = value * 16 + digit;
    // Checked per digit, so the value never leaves the range however many digits follow.
    if (value > INT_MAX - 2) throw std::runtime_error("HTTP chunk size overflow:" + QuoteOutside(text));
  }
  size = static_cast<int>(value);
  stream.SetPosition(static_cast<std::int64_t>(position + lineEnd + 2));
  return true;
}

bool HTTPProcesser::TryDecodeChunkedEnd(CSocketStream& stream) {
  const std::int64_t position = stream.Position();
  if (stream.Length() - position < 2) return false;
  const auto bytes = stream.GetBuffer();
  if (bytes[static_cast<std::size_t>(position)] != 13 || bytes[static_cast<std::size_t>(position) + 1] != 10) return false;
  stream.SetPosition(position + 2);
  return true;
}

}  // namespace Core
