// Test support: a test CA and server certificates made by the openssl tool when a test starts.
#pragma once

#include "tests/platform/runtime/ChildProcess.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// In `folder`: a test CA and three server certificates, each with its key ("<name>.pem", "<name>.key"):
//   right      signed by the CA, names localhost and 127.0.0.1
//   wrong      signed by the CA, names wrong.example.net only
//   untrusted  self-signed, names localhost and 127.0.0.1
// EC P-256 keys, valid for two days. Ok() tells whether every openssl call succeeded.
class TestCertificates {
 public:
  explicit TestCertificates(const std::string& folder) : folder_(folder) {
    const std::vector<std::string> key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2"};
    ok_ = Make({"-keyout", Path("ca.key"), "-out", Path("ca.pem"), "-subj", "/CN=Client Test CA", "-addext",
                "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
               key, false) &&
          Make({"-CA", Path("ca.pem"), "-CAkey", Path("ca.key"), "-keyout", Path("right.key"), "-out", Path("right.pem"),
                "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"},
               key, true) &&
          Make({"-CA", Path("ca.pem"), "-CAkey", Path("ca.key"), "-keyout", Path("wrong.key"), "-out", Path("wrong.pem"),
                "-subj", "/CN=wrong.example.net", "-addext", "subjectAltName=DNS:wrong.example.net"},
               key, true) &&
          Make({"-keyout", Path("untrusted.key"), "-out", Path("untrusted.pem"), "-subj", "/CN=localhost", "-addext",
                "subjectAltName=DNS:localhost,IP:127.0.0.1"},
               key, true);
  }

  bool Ok() const { return ok_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // The CA certificate as PEM text.
  std::string CaPem() const {
    std::ifstream in(Path("ca.pem"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  // `server`: not a CA, for TLS servers.
  bool Make(const std::vector<std::string>& args, const std::vector<std::string>& key, bool server) {
    std::vector<std::string> argv = {"openssl", "req", "-x509"};
    argv.insert(argv.end(), key.begin(), key.end());
    argv.insert(argv.end(), args.begin(), args.end());
    if (server) argv.insert(argv.end(), {"-addext", "basicConstraints=CA:FALSE", "-addext", "extendedKeyUsage=serverAuth"});
    return ChildProcess::Run(argv) == 0;
  }

  std::string folder_;  // where the files are
  bool ok_ = false;     // every file was made
};

}  // namespace TestSupport
