// How the default bot chats, the same at every skill.

    21 "bots/default_t.c"       // chat file
    22 "default"                // chat name
    23 400.00                   // chat speed
    24 0.10                     // chat chance
    25 0.10                     // chat chance
    26 0.10                     // chat chance
    27 0.10                     // chat chance
    28 0.10                     // chat chance
    29 0.10                     // chat chance
    30 0.10                     // chat chance
    31 0.10                     // chat chance
    32 0.10                     // chat chance
    33 0.10                     // chat chance
    34 0.10                     // chat chance
    35 0.10                     // chat chance
