// The traits every bot has unless its own file says otherwise.

skill 1
{
     0 "default"                // name
     1 "male"                   // gender
     2 0.20                     // attack skill
     3 "bots/default_w.c"       // weapon weights
     4 0.30                     // view factor
     5 180.00                   // view maximum change
     6 1.50                     // reaction time
     7 0.30                     // aim accuracy
     8 0.30                     // weapon accuracy
     9 0.30                     // weapon accuracy
    10 0.30                     // weapon accuracy
    11 0.30                     // weapon accuracy
    12 0.30                     // weapon accuracy
    13 0.30                     // weapon accuracy
    14 0.30                     // weapon accuracy
    15 0.30                     // weapon accuracy
    16 0.20                     // aim skill
    17 0.20                     // weapon aim skill
    18 0.20                     // weapon aim skill
    19 0.20                     // weapon aim skill
    20 0.20                     // weapon aim skill
#include "bots/default_chat.c"
    36 0.10                     // croucher
    37 0.20                     // jumper
    38 0.00                     // weapon jumping
    39 0.00                     // grappler
    40 "bots/default_i.c"       // item weights
    41 0.50                     // aggression
    42 0.50                     // self preservation
    43 0.30                     // vengefulness
    44 0.00                     // camper
    45 0.50                     // easy fragger
    46 0.40                     // alertness
    47 0.20                     // fire throttle
    48 0.00                     // walker
}

skill 4
{
     0 "default"                // name
     1 "male"                   // gender
     2 0.60                     // attack skill
     3 "bots/default_w.c"       // weapon weights
     4 0.60                     // view factor
     5 360.00                   // view maximum change
     6 0.60                     // reaction time
     7 0.60                     // aim accuracy
     8 0.60                     // weapon accuracy
     9 0.60                     // weapon accuracy
    10 0.60                     // weapon accuracy
    11 0.60                     // weapon accuracy
    12 0.60                     // weapon accuracy
    13 0.60                     // weapon accuracy
    14 0.60                     // weapon accuracy
    15 0.60                     // weapon accuracy
    16 0.60                     // aim skill
    17 0.60                     // weapon aim skill
    18 0.60                     // weapon aim skill
    19 0.60                     // weapon aim skill
    20 0.60                     // weapon aim skill
#include "bots/default_chat.c"
    36 0.20                     // croucher
    37 0.40                     // jumper
    38 0.30                     // weapon jumping
    39 0.00                     // grappler
    40 "bots/default_i.c"       // item weights
    41 0.60                     // aggression
    42 0.50                     // self preservation
    43 0.40                     // vengefulness
    44 0.00                     // camper
    45 0.50                     // easy fragger
    46 0.70                     // alertness
    47 0.10                     // fire throttle
    48 0.00                     // walker
}

skill 5
{
     0 "default"                // name
     1 "male"                   // gender
     2 0.90                     // attack skill
     3 "bots/default_w.c"       // weapon weights
     4 0.80                     // view factor
     5 720.00                   // view maximum change
     6 0.20                     // reaction time
     7 0.90                     // aim accuracy
     8 0.90                     // weapon accuracy
     9 0.90                     // weapon accuracy
    10 0.90                     // weapon accuracy
    11 0.90                     // weapon accuracy
    12 0.90                     // weapon accuracy
    13 0.90                     // weapon accuracy
    14 0.90                     // weapon accuracy
    15 0.90                     // weapon accuracy
    16 0.90                     // aim skill
    17 0.90                     // weapon aim skill
    18 0.90                     // weapon aim skill
    19 0.90                     // weapon aim skill
    20 0.90                     // weapon aim skill
#include "bots/default_chat.c"
    36 0.30                     // croucher
    37 0.60                     // jumper
    38 0.60                     // weapon jumping
    39 0.00                     // grappler
    40 "bots/default_i.c"       // item weights
    41 0.70                     // aggression
    42 0.50                     // self preservation
    43 0.50                     // vengefulness
    44 0.00                     // camper
    45 0.50                     // easy fragger
    46 0.90                     // alertness
    47 0.00                     // fire throttle
    48 0.00                     // walker
}
