// Asking the configuration domains and taking the first reply that reads.
#include "launcher/VersionCheck.h"

#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/Uri.h"

#include <exception>
#include <utility>

using Engine::LogConsole;

// What one Start asks; shared with its requests' completions.
struct VersionCheck::Attempt {
  std::shared_ptr<const bool> aborted;  // the check's Abort ran
  std::size_t domains = 0;              // domains asked
  std::size_t answered = 0;             // domains answered, failures included
  bool accepted = false;                // a reply was handed to `onAccepted`
  Accepted onAccepted;
  AllFailed onAllFailed;
  std::vector<std::shared_ptr<Core::HTTPRequest>> requests;  // sent requests, aborted by Abort
};

VersionCheck::~VersionCheck() { Abort(); }

void VersionCheck::Start(const std::vector<std::string>& domains, const std::string& opGameId, const std::string& opId,
                         Accepted accepted, AllFailed allFailed) {
  auto attempt = std::make_shared<Attempt>();
  attempt->aborted = aborted_;
  attempt->domains = domains.size();
  attempt->onAccepted = std::move(accepted);
  attempt->onAllFailed = std::move(allFailed);
  attempt_ = attempt;
  if (domains.empty()) {
    // Nobody to ask: no reply can ever come, so the player chooses at once.
    LogConsole::LogError("LauncherUpdater2: no configuration domains");
    AfterFailure(*attempt);
    return;
  }
  for (const std::string& domain : domains) {
    const std::string url = Core::Format("{0}/{1}/{2}", domain, opGameId, opId);
    const std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(url);
    if (!uri) {
      // Counted as a failed reply, like an unreachable domain.
      ++attempt->answered;
      LogConsole::LogWarning(
          Core::Format("Get cdn failed, state:{0} url:{1} code:{2} rep:{3}", "ERROR", Core::QuoteOutside(url), -1, ""));
      AfterFailure(*attempt);
      continue;
    }
    auto request = std::make_shared<Core::HTTPRequest>(*uri);
    request->SetMaxBodyBytes(MaxReplyBytes);
    attempt->requests.push_back(request);
    request->SetOnComplete(Core::HTTPRequest::RequestCallBack([attempt](std::shared_ptr<Core::HTTPRequest> done) {
      OnReply(*attempt, done);
    }));
    request->Send();
  }
}

void VersionCheck::Abort() {
  if (*aborted_) return;
  *aborted_ = true;
  // Completions run inside Abort and, seeing the check aborted, hand nothing on.
  if (attempt_)
    for (auto& request : attempt_->requests) request->Abort();
}

void VersionCheck::OnReply(Attempt& attempt, const std::shared_ptr<Core::HTTPRequest>& request) {
  ++attempt.answered;
  if (*attempt.aborted || attempt.accepted) return;
  const std::string text = request->GetDownloadedText("");
  if (!request->IsSuccess()) {
    LogConsole::LogWarning(Core::Format("Get cdn failed, state:{0} url:{1} code:{2} rep:{3}",
                                        Core::HTTPRequest::StateName(request->State()),
                                        Core::QuoteOutside(request->Uri().ToString()), request->StatusCode(),
                                        Core::QuoteOutside(text)));
    AfterFailure(attempt);
    return;
  }
  LogConsole::Log("WWWReq:" + Core::QuoteOutside(text));
  if (!text.empty()) {
    ConfigReply reply;
    bool read = false;
    try {
      reply = ConfigReply::Read(text, Engine::Application::Version(), Engine::Application::Identifier());
      read = true;
    } catch (const std::exception& failure) {
      LogConsole::LogWarning("Get cdn content error, " + Core::QuoteOutside(text) + "\n" +
                             Core::QuoteOutside(failure.what()));
    }
    if (read) {
      attempt.accepted = true;
      if (attempt.onAccepted) attempt.onAccepted(reply);
      return;
    }
  }
  AfterFailure(attempt);
}

void VersionCheck::AfterFailure(Attempt& attempt) {
  if (*attempt.aborted || attempt.accepted || attempt.answered < attempt.domains) return;
  if (attempt.onAllFailed) attempt.onAllFailed();
}
