// The version check: one configuration request per domain, all at once, and the first reply that reads.
#pragma once

#include "launcher/ConfigReply.h"
#include "net/HTTPRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Start sends "{domain}/{opGameId}/{opId}" to every domain at once. The first reply that reads
// (ConfigReply::Read, for the application's version and identifier at that moment) goes to `accepted`;
// later replies of that attempt are ignored. Once every domain has failed (a reply that does not read, a
// failed request, an address that cannot be made; at once without domains) `allFailed` runs. Replies and
// failures are logged, their outside text bounded. After Abort nothing is handed on. Main thread.
class VersionCheck {
 public:
  // The most bytes of a reply kept in memory; a longer reply fails its request. A setting.
  static inline std::int64_t MaxReplyBytes = std::int64_t{1} << 20;

  using Accepted = std::function<void(const ConfigReply& reply)>;
  using AllFailed = std::function<void()>;

  VersionCheck() = default;
  ~VersionCheck();
  VersionCheck(const VersionCheck&) = delete;
  VersionCheck& operator=(const VersionCheck&) = delete;

  // Starts an attempt; one that came before goes on and still hands on its own outcome.
  void Start(const std::vector<std::string>& domains, const std::string& opGameId, const std::string& opId,
             Accepted accepted, AllFailed allFailed);
  // Aborts the requests of the latest attempt; from now on no attempt hands anything on. Idempotent.
  void Abort();

 private:
  struct Attempt;
  // Main-thread completion of one request of `attempt`.
  static void OnReply(Attempt& attempt, const std::shared_ptr<Core::HTTPRequest>& request);
  // Every domain of `attempt` has answered: allFailed, unless a reply was accepted.
  static void AfterFailure(Attempt& attempt);

  std::shared_ptr<bool> aborted_ = std::make_shared<bool>(false);  // shared with every attempt: Abort ran
  std::shared_ptr<Attempt> attempt_;                                // null; the latest attempt
};
