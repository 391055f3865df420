#pragma once
// What differs from one deployment of the game to the next and never lives in code: the store
// pages, the maker's pages, the ad-feed server and its cipher pair, the ad network's ids and
// the build flavour. Each source below overrides the one before it:
//   1. the defaults of the record (a player's build: PublishBuild, nothing configured);
//   2. the shipped assets/config/settings.json;
//   3. a private settings file named with --config (where the cipher pair may live);
//   4. the environment: STOKER_BUILD, STOKER_FEED_KEY, ... (see the key table in the .cpp);
//   5. the app's --build debug|qa|publish, applied by the app afterwards.
// Loading then derives the two store-page addresses and reports each one that is still empty
// with a "Build Error" line. A bad value is reported by file (or variable) and key and keeps
// the value it had; only an unusable --config file stops the load. The cipher pair is never
// written to the log. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// How screens and the ad flow behave: the age gate and the continue flow differ per flavour.
enum class BuildType : std::int32_t {
  DebugBuild = 0,
  QABuild = 1,
  PublishBuild = 2,
};

// "debug", "qa", "publish" (the command line) or the member names; any letter case.
std::optional<BuildType> ParseBuildType(std::string_view text);
std::string_view BuildTypeName(BuildType type);

struct DeploymentSettings {
  BuildType Build = BuildType::PublishBuild;

  // Store pages. The hosts are "scheme://host" (a trailing "/" is dropped); the prefix ends in
  // a dot ("com.fireboxgames.").
  std::string AndroidStoreHost;
  std::string IOSStoreHost;
  std::string PackageIdPrefix;
  std::int32_t AppleID = 0;  // never below 0
  // Derived from the above when loading, unless a source gives an address of its own.
  std::string AndroidURL;
  std::string IOSURL;

  // The maker's pages (credits screen), the privacy-policy site (its page is /privacy) and the
  // address that feedback mails go to.
  std::string AndroidDeveloperPageURL;
  std::string IOSDeveloperPageURL;
  std::string FacebookPageURL;
  std::string PrivacyPolicyHost;
  std::string FeedbackEmail;

  // The maker's ad-feed and cross-promotion server ("https://host"), the game's ids there, and
  // the cipher pair the server shares: 32 ASCII characters of key text and the Base64 text of
  // a 32-byte initialisation vector. Without a usable pair the banner feed stays off.
  std::string AdFeedHost;
  std::int32_t AndroidFeedId = 0;
  std::int32_t IOSFeedId = 0;
  std::string FeedKey;
  std::string FeedIV;

  // The ad network's app and ad-unit ids (white space and control characters removed).
  std::string AndroidAdmobAppId;
  std::string IOSAdmobAppId;
  std::string AndroidAdmobBannerId;
  std::string IOSAdmobBannerId;
  std::string AndroidAdmobInterstitialId;
  std::string IOSAdmobInterstitialId;
  std::string AndroidAdmobRewardBasedVideoId;
  std::string IOSAdmobRewardBasedVideoId;

  // The install-attribution service: whether attribution is wanted and the app's GUID there
  // (white space and control characters removed). Held only; nothing is sent.
  bool AttributionEnabled = true;
  std::string AttributionAppGUID;

  bool FeedCipherConfigured() const { return !FeedKey.empty() && !FeedIV.empty(); }
  // AdFeedHost + "/ad?d={dataobject}&p=u&size=320x50&type=0"; empty without a host.
  std::string FeedBaseURL() const;
  // AdFeedHost + "/crosspromotion?pid=" + the id; empty without a host.
  std::string CrossPromotionURL(std::int32_t feedId) const;
  // PrivacyPolicyHost + "/privacy"; empty without a host.
  std::string PrivacyPolicyURL() const;
};

// The store-page addresses. White space is removed from both addresses and the prefix, a
// negative AppleID becomes 0; then an address that no source gave is built from its host:
//   Android: host + "/store/apps/details?id=" + prefix + product name lower-cased without
//            hyphens and spaces;
//   iOS:     host + "/ca/app/" + product name lower-cased with spaces as hyphens + "/id" +
//            AppleID + "?mt=8".
// A given iOS address that lacks "mt=8" gets it: before every "&utm_campaign" when it holds
// an "&", else appended. Without a host the address stays empty.
void DeriveStoreAddresses(DeploymentSettings& settings, std::string_view productName);
// The iOS store's marker: an address without "mt=8" gets "?mt=8" before every
// "&utm_campaign" when it holds an "&", else at its end; an empty address stays empty.
std::string WithIOSStoreMarker(std::string url);
// Logs the "Build Error - ..." line for each empty store address. True when both are set.
bool CheckStoreAddresses(const DeploymentSettings& settings);

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
// The process environment.
EnvironmentLookup ProcessEnvironment();

struct DeploymentSettingsLoad {
  DeploymentSettings Settings;
  // Findings worth a log line (a wrong type, an unknown key, an unusable cipher pair); they
  // never contain a secret's value.
  std::vector<std::string> Warnings;
  // Set when the --config file is missing or is not a JSON object: the app stops.
  std::optional<std::string> Error;
};

// Reads the sources in order (`shippedFile` may be missing: a warning; `configFile` must be
// usable when given), derives and checks the store addresses and logs the warnings.
DeploymentSettingsLoad LoadDeploymentSettings(
    const std::filesystem::path& shippedFile,
    const std::optional<std::filesystem::path>& configFile, const EnvironmentLookup& environment,
    std::string_view productName);
// The shipped file (assets/config/settings.json), the process environment and the app's
// product name.
DeploymentSettingsLoad LoadDeploymentSettings(
    const std::optional<std::filesystem::path>& configFile = std::nullopt);
std::filesystem::path ShippedDeploymentSettingsPath();

// One source at a time, for the loader and the tests. `label` names the source in findings.
// The JSON text must be an object; false (with a finding) when it is not.
bool ApplyDeploymentSettingsJson(std::string_view text, const std::string& label,
                                 DeploymentSettings& settings, std::vector<std::string>& findings);
void ApplyDeploymentEnvironment(const EnvironmentLookup& environment, DeploymentSettings& settings,
                                std::vector<std::string>& findings);
// Ids cleaned, the cipher pair checked (cleared with a finding when unusable).
void NormaliseDeploymentSettings(DeploymentSettings& settings, std::vector<std::string>& findings);

}  // namespace game
