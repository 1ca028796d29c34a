// QVActionType: the integer action ids exchanged with the host application's bridge. Requests
// carry one of these with one text; the host's answers carry the action they answer or one of the
// commands at the end. Depends on nothing.
#pragma once

enum QVActionType : int {
    QVActionTypeOpenURL = 1,
    QVActionTypeSendEMail = 2,
    QVActionTypeShowMessageYesNo = 3,
    QVActionTypeAlbumFolder = 5,
    QVActionTypeShowMessage = 7,
    QVActionTypeFacebookUploadPhoto = 8,
    QVActionTypeShowAds = 12,
    QVActionTypeHideAds = 13,
    QVActionTypeSplashFinished = 14,
    QVActionTypeQuit = 16,
    QVActionTypeAlbumPictureSaved = 17,
    QVActionTypeVersion = 18,
    QVActionTypeShowMoreGameButton = 19,
    QVActionTypeHideMoreGameButton = 20,
    QVActionTypeUpdateMoreGameData = 21,
    QVActionTypeCheckRatingOnStartup = 22,
    QVActionTypePromptForRating = 23,
    QVActionTypeSetMoreGameFolder = 24,
    QVActionTypeShowMoreGameDialog = 25,
    QVActionTypeListAssetFolder = 28,
    QVActionTypeShowAwardDialog = 29,
    QVActionTypeShowARCamera = 30,
    QVActionTypeShowChartboost = 31,
    QVActionTypeBackPressed = 32,
    QVActionTypeGetDeviceType = 33,
    QVActionTypeAlbumPictureSavedNotice = 34,
    QVActionTypeIsAdsVisible = 36,
    QVActionTypeGetTemporaryFolder = 40,
    QVActionTypePrepareAdsFullScreen = 41,
    QVActionTypeShowAdsFullScreen = 42,
    QVActionTypeUmengEvent = 43,
    QVActionTypeTalkingStartRecord = 45,
    QVActionTypeTalkingStopRecord = 46,
    QVActionTypeTalkingStartPlayLast = 47,
    QVActionTypeTalkingStopPlaying = 48,
    QVActionTypeClearAllLocalNotifications = 49,
    QVActionTypeAddLocalNotification = 50,
    QVActionTypePauseAudio = 54,        // host command: pause the music and every effect
    QVActionTypeResumeAudio = 55,       // host command: resume them
    QVActionTypePostNotification = 56,  // host command: post the notification "name,value"
    QVActionTypeIsAdsReallyVisible = 57,
    QVActionTypeShowForParentDialog = 63,
    QVActionTypeIsNetworkAvailable = 64,
    QVActionTypeRestoreAudio = 76,  // host command: restore the audio volumes
    QVActionTypeGetPlatformStoreName = 78,
    QVActionTypeIsMoreGameEnabled = 79,
    QVActionTypeSetMoreGameDialogClickCallbackEnabled = 83,
    QVActionTypeSetRateClickCallbackEnabled = 86,
    QVActionTypeSetChartboostParentControlEnabled = 97,
    QVActionTypeGetAdsSize = 102,
    QVActionTypeGetTanduChannel = 126,
    QVActionTypeShowTanduCrossInterstitial = 135,
    QVActionTypeSetTanduNativeAndroidVersion = 136,
};

// An answer whose first integer is this is the host's low-memory signal, whatever its action.
constexpr int kQVHostLowMemory = 15;
