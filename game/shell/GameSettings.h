// The host-facing identifiers of this build: ad units, the cross-promotion key and the store page.
// They are public settings the host must receive with its requests, fixed when the game is built.
// Depends on nothing.
#pragma once

namespace GameSettings {
// The banner shown at the bottom of the salon scenes.
constexpr const char* kBannerAdUnitId = "ca-app-pub-3940256099942544/6300978111";
// The full-screen ad preloaded at the start of every play session.
constexpr const char* kFullScreenAdUnitId = "ca-app-pub-3940256099942544/1033173712";
// The cross-promotion service's key of this app: 13 upper-case letters and digits.
constexpr const char* kMoreGameAppKey = "QZR4PLHN2EKD9";
// The app's page in the store, opened by the rating prompt.
constexpr const char* kStorePageLink = "market://details?id=com.glimora.salon";
// The maker's page on the social network, opened from the title's information dialog.
constexpr const char* kSocialPageLink = "https://www.facebook.com/glimora.salon";
// The social network's id of this app, sent with a photo upload.
constexpr const char* kSocialAppId = "418203651947720";
// Where the player's feedback mail goes.
constexpr const char* kFeedbackAddress = "feedback@glimora.example";
// The store's search for the maker's apps, behind the cross-promotion button.
constexpr const char* kStoreSearchLink = "market://search?q=pub:Glimora";
// The page for parents behind the title's parents button.
constexpr const char* kParentsPageLink = "https://www.glimora.example/parents";
}  // namespace GameSettings
