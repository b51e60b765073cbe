// Request encoding and response-head and chunk parsing.
#include "net/HTTPProcesser.h"

#include "core/TextFormat.h"
#include "net/CSocketHTTP.h"
#include "net/HTTPConnections.h"
#include "net/HTTPRequest.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Core {
namespace {

using Method = HTTPRequest::HTTPRequestMethod;

// What the encoder reads of the request, taken at once: the request may be aborted and disposed on another
// thread while its bytes are being written.
struct Snapshot {
  std::shared_ptr<CSocket> connection;
  Method method = Method::GET;
  Runtime::Uri uri;
  HTTPHeaderTable headers;
  HTTPRequest::Bytes body;
  bool bodyIsUTF8 = true;
};

// The path and query as sent: bytes outside ASCII are percent-escaped, the rest is kept as written.
std::string EscapedPathAndQuery(const Runtime::Uri& uri) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : uri.PathAndQuery()) {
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

std::string Hex(std::size_t value) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), digits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i];
    char b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// The status line's second field as a decimal status code.
int ParseStatus(const std::string& line) {
  const std::size_t first = line.find(' ');
  if (first == std::string::npos) throw std::runtime_error("HTTP header ERROR:" + line);
  const std::size_t end = line.find(' ', first + 1);
  const std::string_view field = std::string_view(line).substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
  if (field.empty() || field.size() > 9) throw std::runtime_error("HTTP header ERROR:" + line);
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') throw std::runtime_error("HTTP header ERROR:" + line);
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

const std::array<std::uint8_t, 2> HTTPProcesser::EOL = {13, 10};

void HTTPProcesser::SendEncodedRequest(HTTPRequest& req) {
  Snapshot request;
  {
    std::lock_guard guard(req.sync);
    request.connection = req.socket;
    request.method = req.method;
    request.uri = req.uri;
    request.headers = req.requestHeaders;
    request.body = req.submitData ? req.submitData : HTTPRequest::EMPTY_BYTES;
    request.bodyIsUTF8 = req.submitDataIsUTF8;
  }
  auto http = std::dynamic_pointer_cast<CSocketHTTP>(request.connection);
  if (!http) return;
  const auto stillOurs = [&] { return req.Socket() == request.connection; };

  const Runtime::Uri& uri = request.uri;
  const HTTPHeaderTable& headers = request.headers;
  std::string head = (request.method == Method::GET ? "GET " : "POST ") + EscapedPathAndQuery(uri) + " HTTP/1.1\r\n";
  if (!headers.Contains("Host")) {
    const int port = uri.Port();
    head += "Host: " + (port == 80 || port == 443 ? uri.Host() : uri.Host() + ":" + ToText(port)) + "\r\n";
  }
  if (!headers.Contains("User-Agent")) head += std::string("User-Agent: ") + kUserAgent + "\r\n";
  if (!headers.Contains("Connection"))
    head += HTTPConnections::MAX_CONNECTION_PRE_DOMAIN > 0 ? "Connection: Keep-Alive, TE\r\n" : "Connection: close, TE\r\n";
  if (!headers.Contains("Accept")) head += "Accept: */*\r\n";
  if (!headers.Contains("Accept-Encoding")) head += "Accept-Encoding: identity\r\n";
  if (!headers.Contains("Keep-Alive")) head += "Keep-Alive: timeout=10\r\n";
  if (!headers.Contains("TE")) head += "TE: identity\r\n";
  if (!headers.Contains("Content-Type"))
    head += request.bodyIsUTF8 ? "Content-Type: application/x-www-form-urlencoded;charset=utf-8\r\n"
                               : "Content-Type: application/octet-stream\r\n";
  for (const auto& [name, value] : headers.Entries()) head += name + ": " + value + "\r\n";

  const std::vector<std::uint8_t>& body = *request.body;
  const auto bytesOf = [](const std::string& text) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };

  if (body.size() >= static_cast<std::size_t>(kWriteBufferSize)) {
    head += "Transfer-Encoding: Chunked\r\n\r\n";
    const std::size_t capacity = std::min<std::size_t>(head.size() + body.size() + 64, kWriteBufferSize);
    std::vector<std::uint8_t> buffer;
    buffer.reserve(capacity);
    buffer.assign(head.begin(), head.end());
    // A head that leaves no room for a first chunk goes out alone; the chunks follow in empty buffers.
    if (buffer.size() + 64 >= capacity) {
      if (!stillOurs()) return;
      http->Send(buffer, false);
      buffer.clear();
    }
    std::size_t offset = 0;
    for (;;) {
      const std::size_t size = std::min(body.size() - offset, capacity - buffer.size() - 64);
      const std::string sizeLine = Hex(size);
      buffer.insert(buffer.end(), sizeLine.begin(), sizeLine.end());
      buffer.insert(buffer.end(), EOL.begin(), EOL.end());
      buffer.insert(buffer.end(), body.begin() + static_cast<std::ptrdiff_t>(offset),
                    body.begin() + static_cast<std::ptrdiff_t>(offset + size));
      buffer.insert(buffer.end(), EOL.begin(), EOL.end());
      if (!stillOurs()) return;
      if (size == 0) {
        req.writing = false;
        http->Send(buffer, true);
        return;
      }
      http->Send(buffer, false);
      buffer.clear();
      offset += size;
    }
  }
  if (!body.empty()) {
    head += "Content-Length: " + ToText(body.size()) + "\r\n\r\n";
    if (!stillOurs()) return;
    http->Send(bytesOf(head), false);
    if (!stillOurs()) return;
    req.writing = false;
    http->Send(body, true);
    return;
  }
  head += "\r\n";
  if (!stillOurs()) return;
  req.writing = false;
  http->Send(bytesOf(head), true);
}

bool HTTPProcesser::TryDecodeHeaders(HTTPRequest& req, CSocketStream& stream) {
  const auto bytes = stream.GetBuffer();
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(stream.Length()));
  const std::size_t end = data.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    stream.SetPosition(stream.Length());
    return false;
  }
  // The lines up to and including the first of the two line ends.
  const std::string_view head = data.substr(0, end + 2);
  std::size_t lineStart = 0;
  std::size_t lineEnd = head.find("\r\n");
  const std::string statusLine(head.substr(0, lineEnd));
  if (!StartsWithIgnoreCase(statusLine, "HTTP/")) throw std::runtime_error("HTTP header ERROR:" + statusLine);
  const int status = ParseStatus(statusLine);

  std::lock_guard guard(req.sync);
  HTTPHeaderTable& table = req.responseHeaders;
  if (table.Empty()) table = HTTPHeaderTable(32);
  for (lineStart = lineEnd + 2; lineStart < head.size(); lineStart = lineEnd + 2) {
    lineEnd = head.find("\r\n", lineStart);
    const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    const std::string name(line.substr(0, colon));
    const std::string value(Trim(line.substr(colon + 2)));
    if (!name.empty() && !value.empty()) table.Set(name, value);
  }
  req.statusCode = status;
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
  const std::string_view text = Trim(data.substr(0, lineEnd));
  if (text.empty()) throw std::runtime_error("HTTP chunk size ERROR:" + std::string(data.substr(0, lineEnd)));
  long long value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) throw std::runtime_error("HTTP chunk size ERROR:" + std::string(text));
    value = value * 16 + digit;
    // Checked per digit, so the value never leaves the range however many digits follow.
    if (value > INT_MAX - 2) throw std::runtime_error("HTTP chunk size overflow:" + std::string(text));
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
