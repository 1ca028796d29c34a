// The date talk's program data: the topics' words, what each friend likes, dislikes and does not
// mind, the number of questions per topic, and every question and answer as (key, text) pairs.
// Depends on nothing.
#pragma once

constexpr int kTopicCount = 8;
constexpr int kFriendCountOnDates = 8;
constexpr int kTakeThingSize = 336;

// Topic t's word is at t - 1: 1 "PC" to 8 "Romance".
extern const char* const topicWords[kTopicCount];

// For every friend the three lists together hold each topic once; the order of a like list
// matters, the card draw picks one of its positions.
extern const int people001Like[3], people002Like[3], people003Like[3], people004Like[3];
extern const int people005Like[3], people006Like[3], people007Like[3], people008Like[3];
extern const int people001Dislike[2], people002Dislike[2], people003Dislike[2], people004Dislike[2];
extern const int people005Dislike[2], people006Dislike[2], people007Dislike[2], people008Dislike[2];
extern const int people001Whatever[3], people002Whatever[3], people003Whatever[3], people004Whatever[3];
extern const int people005Whatever[3], people006Whatever[3], people007Whatever[3], people008Whatever[3];

// Questions per topic, topic t at t - 1 (24 in all).
extern const int takeThingCount[kTopicCount];

// For each topic and question in order: "topicTTT_questionQQQ", its text, then six answers keyed
// "answer_topicTTT_QQQ_<like|unlike|whatever>_<girl|boy>" in the order like girl, like boy,
// unlike girl, unlike boy, whatever girl, whatever boy, each followed by its text.
extern const char* const takeThingArray[kTakeThingSize];
