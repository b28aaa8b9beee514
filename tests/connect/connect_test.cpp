#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "appserver/database_location.h"
#include "connect/login_store.h"
#include "connect/server_address.h"
#include "connect/server_connection.h"
#include "connect/wire.h"
#include "connect/zstd_text.h"
#include "mox/foundation/error.h"
#include "mox/foundation/files.h"
#include "mox/server/param_list.h"
#include "tests/fakes/scratch_folder.h"
#include "tests/fakes/silent_server.h"

namespace mox {
namespace {

TEST(ServerAddress, IsAHostWithAPortAndACompany) {
  const struct {
    const char* text;
    const char* server;  // null where it is refused
    const char* company;
  } cases[] = {
      {"https://host", "https://host", ""},
      {"https://host:443", "https://host", ""},
      {"HTTPS://Host.Example/Firma/", "https://host.example", "firma"},
      {"https://127.0.0.1:8443/a-1_b", "https://127.0.0.1:8443", "a-1_b"},
      {"https://[::1]/x", "https://[::1]", "x"},
      {"https://[::1]:8443/x", "https://[::1]:8443", "x"},
      {"http://host/x", nullptr, ""},
      {"https://", nullptr, ""},
      {"https://host:/x", nullptr, ""},
      {"https://host:84x/x", nullptr, ""},
      {"https://ana:tajna@host/x", nullptr, ""},
      {"https://host/x/y", nullptr, ""},
      {"https://host/x?y", nullptr, ""},
      {"https://host/..", nullptr, ""},
      {"https://host/čaša", nullptr, ""},
      {"https://[x]/x", nullptr, ""},
  };
  for (const auto& [text, server, company] : cases) {
    SCOPED_TRACE(text);
    if (server == nullptr) {
      EXPECT_THROW(ServerAddress::Parse(text), Error);
      continue;
    }
    const ServerAddress address = ServerAddress::Parse(text);
    EXPECT_EQ(address.server, server);
    EXPECT_EQ(address.company, company);
  }
}

TEST(Wire, CarriesOutcomesWhole) {
  WriteOutcome refused;
  refused.failure =
      WriteFailure{"DokumentInsert", "Stavke", 2, "kolicina", "Čaša:\n5", {{3, "", "x"}, {4, "pc", "y"}}};
  const WriteOutcome read = ReadOutcome(OutcomeText(refused));
  EXPECT_FALSE(read.committed);
  ASSERT_TRUE(read.failure);
  EXPECT_EQ(read.failure->ToString(), refused.failure->ToString());
  EXPECT_EQ(read.failure->others[1].field, "pc");
  EXPECT_EQ(read.failure->others[1].row, 4U);

  WriteOutcome stored;
  stored.committed = true;
  stored.transaction = "UplataInsert";
  EXPECT_FALSE(ReadOutcome(OutcomeText(stored)).stored);
  stored.stored.emplace("adsUplate");
  stored.stored->DefineField("iznos", FieldKind::kCurrency);
  stored.stored->Open();
  stored.stored->AppendRecord({Value()});
  const WriteOutcome again = ReadOutcome(OutcomeText(stored));
  EXPECT_EQ(again.transaction, "UplataInsert");
  EXPECT_EQ(again.stored->SaveToString(), stored.stored->SaveToString());
  for (const char* const damaged : {"", "moxpl 1\nitems 0\nend\n", "{}"})
    EXPECT_THROW(ReadOutcome(damaged), Error);
}

TEST(Wire, WritesPartsOfPathsByCodes) {
  const std::string name = "Kat\\Šifarnik /%.~";
  EXPECT_EQ(EncodedPart(name), "Kat%5C%C5%A0ifarnik%20%2F%25.~");
  EXPECT_EQ(DecodedPart(EncodedPart(name)), name);
  for (const char* const damaged : {"%", "%4", "%g0", "%00", "%0A", "%C5", "a\nb"}) {
    EXPECT_FALSE(DecodedPart(damaged)) << damaged;
  }
}

TEST(ZstdText, IsUnpackedUpToItsBound) {
  const std::string text = std::string(3'000'000, 'a') + "kraj";
  const std::string packed = Packed(text);
  const auto always = [](std::size_t) { return true; };
  std::string unpacked;
  EXPECT_EQ(Unpack(packed, text.size(), always, unpacked), UnpackFault::kNone);
  EXPECT_EQ(unpacked, text);
  EXPECT_EQ(Unpack(packed + Packed("!"), text.size() + 1, always, unpacked), UnpackFault::kNone);
  EXPECT_EQ(unpacked, text + "!");
  EXPECT_EQ(Unpack(Packed(""), 0, always, unpacked), UnpackFault::kNone);
  EXPECT_EQ(unpacked, "");
  EXPECT_EQ(Unpack(packed, text.size() - 1, always, unpacked), UnpackFault::kTooLarge);
  EXPECT_EQ(Unpack(packed.substr(0, packed.size() - 1), text.size(), always, unpacked),
            UnpackFault::kDamaged);
  EXPECT_EQ(Unpack("", text.size(), always, unpacked), UnpackFault::kDamaged);
  EXPECT_EQ(Unpack(packed + "x", text.size(), always, unpacked), UnpackFault::kDamaged);
  std::size_t left = 2'000'000;
  const auto bounded = [&left](std::size_t bytes) { return bytes <= left && (left -= bytes, true); };
  EXPECT_EQ(Unpack(packed, text.size(), bounded, unpacked), UnpackFault::kNoMemory);
}

TEST(LoginStore, KeepsSessionsForTheirOwnerAlone) {
  const ScratchFolder folder;
  LoginStore store(folder / "");
  EXPECT_FALSE(store.Find("https://a:443"));
  EXPECT_FALSE(store.Forget("https://a:443"));
  store.Keep("https://a:443", {"token-a", "ana", "/ca.pem"});
  store.Keep("https://b:443", {"token-b", "iva", ""});
  struct stat status {};
  ASSERT_EQ(::stat(store.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777U, 0600U);
  EXPECT_EQ(LoginStore(folder / "").Find("https://a:443")->ca_file, "/ca.pem");
  EXPECT_TRUE(store.Forget("https://a:443"));
  EXPECT_FALSE(store.Find("https://a:443"));
  EXPECT_EQ(store.Find("https://b:443")->token, "token-b");
  ReplaceFile(store.path(), "{");
  EXPECT_THROW(store.Find("https://b:443"), Error);
}

// A server that takes connections and says nothing: what is asked of it is not waited for any more, and of a
// write it is told that nothing was sent.
TEST(ServerConnection, EndsWhatItWaitsFor) {
  const SilentServer silent;
  const auto server = ServerAddress::Parse("https://" + silent.Address() + "/a");
  const auto hour = std::chrono::hours(1);
  ServerConnection connection(server, {"token", "ana", ""}, {hour, hour, hour, hour});
  connection.EndRequests(true);
  const auto told = [](const auto& action) {
    try {
      action();
    } catch (const DatabaseUnavailable& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_THAT(told([&] { connection.ReportDataService({}, "Dokumenti"); }),
              testing::HasSubstr("ended by the user"));
  EXPECT_THAT(told([&] {
                connection.WriteDataService({{"UplataInsert", Value()}});
              }),
              testing::HasSubstr("nothing was stored"));
}

}  // namespace
}  // namespace mox
