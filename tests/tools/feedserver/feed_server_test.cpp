// The local feed server: it reads back exactly the records a game writes and refuses the rest,
// serves the game list with its own address filled in, rasterises SVG icons, and never
// serves a file from outside its folder.
#include "feed_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "engine/crypto/base64.h"
#include "engine/crypto/rijndael.h"
#include "feed_record.h"

namespace {

using feedserver::FeedCipher;

// 32 characters, one byte each, which makes a 256-bit key.
const char* kKey = "0123456789abcdefghijklmnopqrstuv";

// Rijndael with a 256-bit block needs a 32-byte IV, twice that of AES. A fixed one makes the
// enciphered text the same on every run.
std::string IV() {
  engine::crypto::Bytes iv(32, 7);
  return engine::crypto::Base64Encode(iv);
}

// As the game enciphers a record.
std::string Encipher(std::string_view record, std::string_view key = kKey) {
  // The key is a parameter so that a test can write a well-formed record the server's cipher
  // should not accept.
  auto iv = engine::crypto::Base64Decode(IV());
  auto cipher = engine::crypto::Rijndael256CbcEncrypt(engine::crypto::AsBytes(key), *iv,
                                                      engine::crypto::AsBytes(record));
  return engine::crypto::Base64Encode(*cipher);
}

// The empty third field shows that two bars in a row stand for an empty value and do not shift the
// fields after them.
TEST(FeedRecordTest, ReadsFiveFieldsAndRefusesAnythingElse) {
  FeedCipher cipher = *FeedCipher::FromText(kKey, IV());
  auto record = feedserver::DecodeFeedRecord(Encipher("5|stoker||Linux PC|abc"), cipher);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->FeedId, "5");
  EXPECT_EQ(record->ProductName, "stoker");
  EXPECT_EQ(record->IPv4, "");
  EXPECT_EQ(record->Model, "Linux PC");
  EXPECT_EQ(record->DeviceId, "abc");

  // Each entry breaks a different rule. For example, "short" is valid Base64 once encoded, but its
  // 5 bytes do not fill a 32-byte block.
  const std::pair<const char*, std::string> bad[] = {
      {"not Base64", "%%%"},
      {"not whole blocks", engine::crypto::Base64Encode(std::string_view("short"))},
      {"four fields", Encipher("5|stoker|ip|model")},
      {"another key", Encipher("5|stoker|ip|model|id", "vutsrqponmlkjihgfedcba9876543210")},
  };
  for (const auto& [name, d] : bad) {
    std::string why;
    EXPECT_FALSE(feedserver::DecodeFeedRecord(d, cipher, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
  // The first key has 5 characters instead of 32; "AAAA" decodes to 3 bytes, too few for the IV.
  EXPECT_FALSE(FeedCipher::FromText("short", IV()));
  EXPECT_FALSE(FeedCipher::FromText(kKey, "AAAA"));
}

struct FeedServerTest : ::testing::Test {
  void SetUp() override {
    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // one folder.
    folder = std::filesystem::temp_directory_path() /
             ("stoker-feedserver-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "icons");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server starts.
    std::ofstream(folder / "games.json") << R"({"CrossPromotionGameDataList": [)"
                                            R"({"Pid": 7, "ImageURL": "{server}/icons/a.png"}]})";
    // Only the SVG exists on disk, while the list and the test ask for a.png, so a good answer has
    // to come from rasterising.
    std::ofstream(folder / "icons" / "a.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
           R"(<rect width="8" height="8" fill="#d9a23d"/></svg>)";
    // Lies one level above icons, where a path that climbs out of that folder would find it.
    std::ofstream(folder / "secret.txt") << "not for the web";
    feedserver::FeedServerOptions o;
    o.dataFolder = folder;
    o.cipher = *FeedCipher::FromText(kKey, IV());
    server = std::make_unique<feedserver::FeedServer>(std::move(o));
    ASSERT_TRUE(server->Start());
    // The port is read only after Start has succeeded.
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  }
  void TearDown() override {
    // The client goes before the server it talks to, and the folder last, when nothing serves from
    // it any more.
    client.reset();
    server.reset();
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  std::unique_ptr<feedserver::FeedServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(FeedServerTest, AnswersTheBannerAndTheGameList) {
  // Base64 may contain +, / and =, and a plain + in a query can be read as a space, so the record
  // is percent-encoded.
  const std::string d = httplib::detail::encode_query_param(Encipher("5|stoker|ip|m|id"));
  auto ad = client->Get("/ad?d=" + d + "&p=u&size=320x50&type=0");
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->status, 200);
  EXPECT_NE(ad->body.find("<img src=\"/banner.png\""), std::string::npos);
  ASSERT_EQ(server->Records().size(), 1u);
  EXPECT_EQ(server->Records()[0].DeviceId, "id");

  // Three decoded bytes are no whole block, so the request is answered with 400 and counted as
  // bad.
  auto bad = client->Get("/ad?d=AAAA");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(server->BadRecords(), 1);

  auto list = client->Get("/crosspromotion?pid=5");
  ASSERT_TRUE(list);
  EXPECT_NE(list->body.find(server->BaseUrl() + "/icons/a.png"), std::string::npos);

  auto icon = client->Get("/icons/a.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->status, 200);
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
  EXPECT_TRUE(icon->body.starts_with("\x89PNG"));
}

// The paths try an encoded slash, encoded dots, plain dots, an embedded zero byte and a file that
// does not exist. No response at all is accepted too, which leaves room for a request that fails
// before an answer arrives.
TEST_F(FeedServerTest, ServesNothingFromOutsideItsFolder) {
  for (const char* path : {"/icons/..%2Fsecret.txt", "/icons/%2E%2E%2Fgames.json",
                           "/icons/../secret.txt", "/icons/a%00.png", "/icons/missing.png"}) {
    auto res = client->Get(path);
    EXPECT_TRUE(!res || res->status == 404) << path;
    if (res) {
      EXPECT_EQ(res->body.find("not for the web"), std::string::npos) << path;
    }
  }
}

}  // namespace
