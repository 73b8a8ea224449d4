// Gale: what sets this bot apart from the default.

skill 1
{
     0 "Gale"
     1 "female"
    41 0.70
}

skill 4
{
     0 "Gale"
     1 "female"
    41 0.70
}

skill 5
{
     0 "Gale"
     1 "female"
    41 0.70
}
