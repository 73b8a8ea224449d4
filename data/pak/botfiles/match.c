// How bots read what players say. Each template is its pieces (a text piece lists its spellings, joined by |), then (message type, subtype).
// Contexts: 2 team orders, 8 times, 16 "me", 32 addressees, 128 chat lines.
// A chat line reaches a bot as "(name ) (location) : text" for team chat and "name : text" for chat to all;
// team chat still begins with the sender's client number when it arrives.

#define ADDRESSED 2
#define TIMED 16
#define TEAM_LINE 32768

128
{
    "00 " | "01 " | "02 " | "03 " | "04 " | "05 " | "06 " | "07 " | "08 " | "09 " | "10 " | "11 " | "12 " | "13 " | "14 " | "15 " | "16 " | "17 " | "18 " | "19 " | "20 " | "21 " | "22 " | "23 " | "24 " | "25 " | "26 " | "27 " | "28 " | "29 " | "30 " | "31 " | "32 " | "33 " | "34 " | "35 " | "36 " | "37 " | "38 " | "39 " | "40 " | "41 " | "42 " | "43 " | "44 " | "45 " | "46 " | "47 " | "48 " | "49 " | "50 " | "51 " | "52 " | "53 " | "54 " | "55 " | "56 " | "57 " | "58 " | "59 " | "60 " | "61 " | "62 " | "63 ", 2 = (200, TEAM_LINE);
    "(", 0, " ) ", 7, ": ", 2 = (201, TEAM_LINE);
    "[", 0, " ] ", 7, ": ", 2 = (202, 0);
    0, " : ", 2 = (200, 0);
}

32
{
    "everyone" | "everybody" | "all" | "team" = (101, 0);
    4, " and ", 6 = (102, 0);
    4, ", ", 6 = (102, 0);
    4 = (103, 0);
}

16
{
    "me" | "myself" = (100, 0);
}

8
{
    "ever" = (107, 0);
    "a while" = (109, 0);
    "a long time" = (108, 0);
    6, " minutes" | " minute" | " min" = (105, 0);
    6, " seconds" | " second" | " sec" = (106, 0);
}

2
{
    "(", 0, " ) ", 7, ": ", 2, " defend the " | " defend " | " guard the " | " guard ", 5, " for ", 6 = (5, 18);
    "(", 0, " ) ", 7, ": ", 2, " defend the " | " defend " | " guard the " | " guard ", 5 = (5, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " help ", 4 = (3, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " follow " | " accompany ", 4 = (4, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " go home" | " rush to the base" | " return to base" = (6, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " get the flag" | " capture the flag" | " get their flag" = (7, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " return our flag" | " return the flag" | " get our flag back" = (27, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " attack the enemy base" | " attack their base" | " attack" = (31, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " harvest" | " collect skulls" = (32, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " get the " | " get ", 3 = (24, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " kill " | " hunt ", 4 = (25, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " what are you doing?" | " what are you doing" | " report" = (12, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " dismissed" | " you are free" = (19, ADDRESSED);
    "(", 0, " ) ", 7, ": ", 2, " where are you?" | " where are you" = (26, ADDRESSED);
}
