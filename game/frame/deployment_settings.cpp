/*
 * Builds the deployment settings in layers, then cleans them and works out the store addresses.
 * One table ties a key in a settings file and an environment variable to a member of
 * DeploymentSettings, and both sources write through it. LoadDeploymentSettings applies the
 * shipped file, the optional config file and the environment in that order, so a later source
 * wins. Normalising must come next and deriving last, because the derived addresses are put
 * together from cleaned hosts and a prefix that ends in a dot. Problems with single settings are
 * collected as findings and do not stop the load.
 */
#include "game/frame/deployment_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>
#include <variant>

#include "engine/core/asset_path.h"
#include "engine/crypto/base64.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "game/debug/debug.h"
#include "game/frame/data_json.h"
#include "game/util/string_extension.h"

namespace game {
namespace {

using StringField = std::string DeploymentSettings::*;
using IntField = std::int32_t DeploymentSettings::*;
using BuildField = BuildType DeploymentSettings::*;
using BoolField = bool DeploymentSettings::*;

// One row of the settings table. The kind of member pointer held in Field decides how a value is
// parsed, so a new setting of an existing type needs just a new row.
struct SettingKey {
  std::string_view Name;         // the key in a settings file
  std::string_view Environment;  // the variable that overrides it
  std::variant<StringField, IntField, BuildField, BoolField> Field;
  bool Secret = false;  // its value never reaches a finding
};

std::span<const SettingKey> SettingKeys() {
  using S = DeploymentSettings;
  // Built on the first call and kept until the program ends, so the span and the pointers from
  // FindKey stay valid.
  static const SettingKey keys[] = {
      {"Build", "STOKER_BUILD", &S::Build},
      {"AndroidStoreHost", "STOKER_ANDROID_STORE_HOST", &S::AndroidStoreHost},
      {"IOSStoreHost", "STOKER_IOS_STORE_HOST", &S::IOSStoreHost},
      {"PackageIdPrefix", "STOKER_PACKAGE_ID_PREFIX", &S::PackageIdPrefix},
      {"AppleID", "STOKER_APPLE_ID", &S::AppleID},
      {"AndroidURL", "STOKER_ANDROID_URL", &S::AndroidURL},
      {"IOSURL", "STOKER_IOS_URL", &S::IOSURL},
      {"AndroidDeveloperPageURL", "STOKER_ANDROID_DEVELOPER_PAGE_URL", &S::AndroidDeveloperPageURL},
      {"IOSDeveloperPageURL", "STOKER_IOS_DEVELOPER_PAGE_URL", &S::IOSDeveloperPageURL},
      {"FacebookPageURL", "STOKER_FACEBOOK_PAGE_URL", &S::FacebookPageURL},
      {"PrivacyPolicyHost", "STOKER_PRIVACY_POLICY_HOST", &S::PrivacyPolicyHost},
      {"FeedbackEmail", "STOKER_FEEDBACK_EMAIL", &S::FeedbackEmail},
      {"AdFeedHost", "STOKER_AD_FEED_HOST", &S::AdFeedHost},
      {"AndroidFeedId", "STOKER_ANDROID_FEED_ID", &S::AndroidFeedId},
      {"IOSFeedId", "STOKER_IOS_FEED_ID", &S::IOSFeedId},
      {"FeedKey", "STOKER_FEED_KEY", &S::FeedKey, true},
      {"FeedIV", "STOKER_FEED_IV", &S::FeedIV, true},
      {"AndroidAdmobAppId", "STOKER_ANDROID_ADMOB_APP_ID", &S::AndroidAdmobAppId},
      {"IOSAdmobAppId", "STOKER_IOS_ADMOB_APP_ID", &S::IOSAdmobAppId},
      {"AndroidAdmobBannerId", "STOKER_ANDROID_ADMOB_BANNER_ID", &S::AndroidAdmobBannerId},
      {"IOSAdmobBannerId", "STOKER_IOS_ADMOB_BANNER_ID", &S::IOSAdmobBannerId},
      {"AndroidAdmobInterstitialId", "STOKER_ANDROID_ADMOB_INTERSTITIAL_ID",
       &S::AndroidAdmobInterstitialId},
      {"IOSAdmobInterstitialId", "STOKER_IOS_ADMOB_INTERSTITIAL_ID", &S::IOSAdmobInterstitialId},
      {"AndroidAdmobRewardBasedVideoId", "STOKER_ANDROID_ADMOB_REWARD_BASED_VIDEO_ID",
       &S::AndroidAdmobRewardBasedVideoId},
      {"IOSAdmobRewardBasedVideoId", "STOKER_IOS_ADMOB_REWARD_BASED_VIDEO_ID",
       &S::IOSAdmobRewardBasedVideoId},
      {"AttributionEnabled", "STOKER_ATTRIBUTION_ENABLED", &S::AttributionEnabled},
      {"AttributionAppGUID", "STOKER_ATTRIBUTION_APP_GUID", &S::AttributionAppGUID},
  };
  return keys;
}

// The match is exact, including case; null means the key is unknown.
const SettingKey* FindKey(std::string_view name) {
  for (const SettingKey& k : SettingKeys())
    if (k.Name == name) return &k;
  return nullptr;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "12px" parses as 12 but stops at the "p" and is refused.
  // from_chars also takes no leading space or plus sign, and reports a value beyond 32 bits
  // through ec.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::string JsonTypeName(const nlohmann::json& v) {
  return v.type_name();
}

// Sets one key from text (the environment) or from a JSON value; false with a finding.
bool SetFromText(const SettingKey& key, std::string_view text, const std::string& where,
                 DeploymentSettings& settings, std::vector<std::string>& findings) {
  // Text is stored as it stands, so an environment variable that is set but empty clears the
  // setting.
  if (auto* f = std::get_if<StringField>(&key.Field)) {
    settings.*(*f) = std::string(text);
    return true;
  }
  if (auto* f = std::get_if<IntField>(&key.Field)) {
    if (auto v = ParseInt(text)) {
      settings.*(*f) = *v;
      return true;
    }
    // The finding gives the key and the rule but not the text, and the setting keeps the value it
    // had from an earlier source.
    findings.push_back(where + ": " + std::string(key.Name) + " must be a whole number");
    return false;
  }
  if (auto* f = std::get_if<BoolField>(&key.Field)) {
    // Case does not matter but surrounding spaces do: "TRUE" is accepted, " true" is not.
    const std::string word = Lower(text);
    if (word == "true" || word == "1" || word == "false" || word == "0") {
      settings.*(*f) = word == "true" || word == "1";
      return true;
    }
    findings.push_back(where + ": " + std::string(key.Name) + " must be true or false");
    return false;
  }
  // The other three kinds have returned by now, so this pointer cannot be null.
  auto* f = std::get_if<BuildField>(&key.Field);
  if (auto b = ParseBuildType(text)) {
    settings.*(*f) = *b;
    return true;
  }
  findings.push_back(where + ": " + std::string(key.Name) +
                     " must be debug, qa or publish (or DebugBuild, QABuild, PublishBuild)");
  return false;
}

bool SetFromJson(const SettingKey& key, const nlohmann::json& value, const std::string& where,
                 DeploymentSettings& settings, std::vector<std::string>& findings) {
  // Records the finding and returns false, so a check can report and leave in one statement. It
  // names the JSON type found, not the value.
  auto wrongType = [&](std::string_view expected) {
    findings.push_back(where + ": " + std::string(key.Name) + " must be " + std::string(expected) +
                       ", not " + JsonTypeName(value));
    return false;
  };
  if (std::holds_alternative<IntField>(key.Field)) {
    // JSON types are taken strictly: 5.0 and "5" are both refused here, although the text 5 is
    // accepted from the environment.
    if (!value.is_number_integer()) return wrongType("a whole number");
    auto n = value.get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return wrongType("a 32-bit whole number");
    settings.*std::get<IntField>(key.Field) = static_cast<std::int32_t>(n);
    return true;
  }
  if (std::holds_alternative<BoolField>(key.Field)) {
    if (!value.is_boolean()) return wrongType("true or false");
    settings.*std::get<BoolField>(key.Field) = value.get<bool>();
    return true;
  }
  // Plain strings and build types both arrive as JSON strings. Passing them on to SetFromText
  // means a build name follows the same rules in a file as in the environment.
  if (!value.is_string()) return wrongType("a string");
  return SetFromText(key, value.get_ref<const std::string&>(), where, settings, findings);
}

// Drops all trailing slashes, so that a tail beginning with "/" can be appended without doubling
// it.
std::string TrimHost(std::string host) {
  host = StringExtension::RemoveWhiteSpaces(host);
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty search text would match at the same position forever.
  if (from.empty()) return text;
  std::string out;
  std::size_t pos = 0;
  // The search goes on after the match in the source text, so inserted text is not searched again.
  // WithIOSStoreMarker needs this, because its replacement contains the very text it looks for.
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size())
    out.append(text, pos, hit - pos).append(to);
  out.append(text, pos, std::string::npos);
  return out;
}

// Without a host the result is empty rather than a bare path, so callers can test for an address
// that is not configured.
std::string JoinHost(const std::string& host, std::string_view tail) {
  std::string h = TrimHost(host);
  return h.empty() ? std::string() : h + std::string(tail);
}

}  // namespace

std::optional<BuildType> ParseBuildType(std::string_view text) {
  std::string t = Lower(StringExtension::RemoveWhiteSpaces(text));
  if (t == "debug" || t == "debugbuild") return BuildType::DebugBuild;
  if (t == "qa" || t == "qabuild") return BuildType::QABuild;
  if (t == "publish" || t == "publishbuild") return BuildType::PublishBuild;
  return std::nullopt;
}

std::string_view BuildTypeName(BuildType type) {
  switch (type) {
    case BuildType::DebugBuild:
      return "DebugBuild";
    case BuildType::QABuild:
      return "QABuild";
    case BuildType::PublishBuild:
      return "PublishBuild";
  }
  return "";
}

std::string DeploymentSettings::FeedBaseURL() const {
  // The braces are literal text at this point; nothing is substituted here.
  return JoinHost(AdFeedHost, "/ad?d={dataobject}&p=u&size=320x50&type=0");
}

std::string DeploymentSettings::CrossPromotionURL(std::int32_t feedId) const {
  return JoinHost(AdFeedHost, "/crosspromotion?pid=" + std::to_string(feedId));
}

std::string DeploymentSettings::PrivacyPolicyURL() const {
  return JoinHost(PrivacyPolicyHost, "/privacy");
}

// Fills in just the addresses that are still empty, so a configured one wins. It expects
// NormaliseDeploymentSettings to have run, since the prefix and the name are joined with no dot
// added here.
void DeriveStoreAddresses(DeploymentSettings& s, std::string_view productName) {
  if (s.AppleID < 0) s.AppleID = 0;
  s.AndroidURL = StringExtension::RemoveWhiteSpaces(s.AndroidURL);
  s.IOSURL = StringExtension::RemoveWhiteSpaces(s.IOSURL);
  s.PackageIdPrefix = StringExtension::RemoveWhiteSpaces(s.PackageIdPrefix);

  std::string folder = Lower(productName);
  if (s.AndroidURL.empty()) {
    std::string host = TrimHost(s.AndroidStoreHost);
    if (!host.empty()) {
      std::string name = folder;
      // The package name loses both hyphens and spaces: "Steam-Train Go" with the prefix "a.b."
      // gives "a.b.steamtraingo".
      std::erase_if(name, [](char c) { return c == '-' || c == ' '; });
      s.AndroidURL = host + "/store/apps/details?id=" + s.PackageIdPrefix + name;
    }
  }
  if (s.IOSURL.empty()) {
    std::string host = TrimHost(s.IOSStoreHost);
    if (!host.empty()) {
      std::string name = folder;
      // Here spaces turn into hyphens instead: "Steam Train" with AppleID 42 gives a path ending
      // in "steam-train/id42?mt=8".
      std::replace(name.begin(), name.end(), ' ', '-');
      s.IOSURL = host + "/ca/app/" + name + "/id" + std::to_string(s.AppleID) + "?mt=8";
    }
  }
  // An address derived above already holds the marker and passes through unchanged; this step
  // matters for a configured one.
  s.IOSURL = WithIOSStoreMarker(std::move(s.IOSURL));
}

std::string WithIOSStoreMarker(std::string url) {
  // Makes a second call harmless, and keeps an empty address empty so that CheckStoreAddresses can
  // still notice it.
  if (url.empty() || url.find("mt=8") != std::string::npos) return url;
  // With campaign parameters the marker has to go in front of them: "id42&utm_campaign=x" becomes
  // "id42?mt=8&utm_campaign=x".
  if (url.find('&') != std::string::npos)
    return ReplaceAll(url, "&utm_campaign", "?mt=8&utm_campaign");
  return url + "?mt=8";
}

// Tests both addresses before returning, so one run logs both problems.
bool CheckStoreAddresses(const DeploymentSettings& s) {
  if (s.AndroidURL.empty())
    Debug::LogError(
        "Build Error - Android store page URL not setup properly.\nWill fail android publish "
        "build.");
  if (s.IOSURL.empty())
    Debug::LogError(
        "Build Error - iOS store page URL not setup properly.\nWill fail iOS publish build.");
  return !s.AndroidURL.empty() && !s.IOSURL.empty();
}

EnvironmentLookup ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary
    // copy. A variable that is set but empty comes back as an empty string, not as nullopt, and so
    // still overrides.
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

// Returns false just when the text as a whole is unusable. In that case the settings are untouched
// and the last finding holds the reason, which LoadDeploymentSettings relies on.
bool ApplyDeploymentSettingsJson(std::string_view text, const std::string& label,
                                 DeploymentSettings& settings, std::vector<std::string>& findings) {
  JsonTextError error;
  std::optional<nlohmann::json> parsed = ParseJsonText(text, &error);
  if (!parsed) {
    findings.push_back(label + ": " + (error.Key.empty() ? "" : "\"" + error.Key + "\" ") +
                       error.Message);
    return false;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    findings.push_back(label + ": must hold one JSON object of settings");
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "//") continue;
    const SettingKey* key = FindKey(it.key());
    if (!key) {
      // The key comes straight from the file, so it is escaped and cut before it goes into a
      // message.
      findings.push_back(label + ": unknown setting \"" + PrintableExcerpt(it.key(), 60) +
                         "\" is ignored");
      continue;
    }
    // The result is ignored on purpose: a refused value has left its finding, and the remaining
    // settings should still be applied.
    SetFromJson(*key, it.value(), label, settings, findings);
  }
  return true;
}

void ApplyDeploymentEnvironment(const EnvironmentLookup& environment, DeploymentSettings& settings,
                                std::vector<std::string>& findings) {
  // An empty function skips this layer; calling it would throw.
  if (!environment) return;
  for (const SettingKey& key : SettingKeys()) {
    if (key.Environment.empty()) continue;
    if (auto value = environment(key.Environment))
      SetFromText(key, *value, "environment " + std::string(key.Environment), settings, findings);
  }
}

void NormaliseDeploymentSettings(DeploymentSettings& s, std::vector<std::string>& findings) {
  for (std::string* id :
       {&s.AndroidAdmobAppId, &s.IOSAdmobAppId, &s.AndroidAdmobBannerId, &s.IOSAdmobBannerId,
        &s.AndroidAdmobInterstitialId, &s.IOSAdmobInterstitialId, &s.AndroidAdmobRewardBasedVideoId,
        &s.IOSAdmobRewardBasedVideoId, &s.AttributionAppGUID})
    *id = StringExtension::RemoveSpecialCharacters(StringExtension::RemoveWhiteSpaces(*id));
  for (std::string* host :
       {&s.AndroidStoreHost, &s.IOSStoreHost, &s.PrivacyPolicyHost, &s.AdFeedHost})
    *host = TrimHost(*host);
  s.FeedbackEmail = StringExtension::RemoveWhiteSpaces(s.FeedbackEmail);
  // An empty prefix stays empty, while "a.b" becomes "a.b." so that a package name can follow
  // directly.
  if (!s.PackageIdPrefix.empty() && s.PackageIdPrefix.back() != '.') s.PackageIdPrefix += '.';

  // The pair is all or nothing: half a pair, or one of the wrong size, turns the feed off.
  if (s.FeedKey.empty() && s.FeedIV.empty()) return;
  std::string why;
  if (s.FeedKey.size() != 32 || !std::all_of(s.FeedKey.begin(), s.FeedKey.end(), [](char c) {
        return c > ' ' && static_cast<unsigned char>(c) < 0x7f;
      })) {
    why = "FeedKey must be 32 printable ASCII characters";
  } else {
    // The decoded bytes serve just for the length check, and FeedIV keeps its Base64 text. Neither
    // value is trimmed here, so a key with a trailing newline counts 33 characters and is refused.
    auto iv = engine::crypto::Base64Decode(s.FeedIV);
    if (!iv || iv->size() != 32) why = "FeedIV must be the Base64 text of 32 bytes";
  }
  if (!why.empty()) {
    findings.push_back(why + "; the banner feed stays off");
    // Both are cleared, so later code sees either a complete pair or none.
    s.FeedKey.clear();
    s.FeedIV.clear();
  }
}

std::filesystem::path ShippedDeploymentSettingsPath() {
  return engine::AssetPath("config/settings.json");
}

// Failures weigh differently by source: a shipped file that cannot be used is a warning, while a
// config file that cannot be used sets Error. Either way the remaining steps run and the caller
// gets settings filled from the other sources.
DeploymentSettingsLoad LoadDeploymentSettings(
    const std::filesystem::path& shippedFile,
    const std::optional<std::filesystem::path>& configFile, const EnvironmentLookup& environment,
    std::string_view productName) {
  DeploymentSettingsLoad load;
  std::vector<std::string>& findings = load.Warnings;

  std::string error;
  if (auto text = engine::ReadTextFile(shippedFile, &error, 1u << 20))
    ApplyDeploymentSettingsJson(*text, shippedFile.string(), load.Settings, findings);
  else
    findings.push_back(shippedFile.string() + ": not read (" + error + "); built-in defaults used");

  if (configFile) {
    // Removes text left by the shipped file, so it cannot show up in the message about this one.
    error.clear();
    auto text = engine::ReadTextFile(*configFile, &error, 1u << 20);
    // Kept apart from the shared findings so that the reason for a failure can move into Error
    // without also appearing as a warning.
    std::vector<std::string> configFindings;
    if (!text) {
      load.Error = configFile->string() + ": cannot be read (" + error + ")";
    } else if (!ApplyDeploymentSettingsJson(*text, configFile->string(), load.Settings,
                                            configFindings)) {
      load.Error = configFindings.back();
      configFindings.pop_back();
    }
    findings.insert(findings.end(), configFindings.begin(), configFindings.end());
  }

  // Runs after both files so that a variable overrides either of them.
  ApplyDeploymentEnvironment(environment, load.Settings, findings);
  NormaliseDeploymentSettings(load.Settings, findings);
  DeriveStoreAddresses(load.Settings, productName);

  // Logged once everything is collected; the same findings also go back to the caller in Warnings.
  for (const std::string& f : findings) Debug::LogWarning("Settings - " + f);
  if (load.Error) Debug::LogError("Settings - " + *load.Error);
  // Checked last, since deriving may have filled an empty address. The result is dropped because a
  // missing address is just logged here.
  CheckStoreAddresses(load.Settings);
  return load;
}

// Supplies the real sources; the longer overload takes them as parameters, so it can run with
// other files and a made-up environment.
DeploymentSettingsLoad LoadDeploymentSettings(
    const std::optional<std::filesystem::path>& configFile) {
  return LoadDeploymentSettings(ShippedDeploymentSettingsPath(), configFile, ProcessEnvironment(),
                                engine::ProductName());
}

}  // namespace game
