// Ember: what sets this bot apart from the default.

skill 1
{
     0 "Ember"
     1 "female"
    41 0.50
}

skill 4
{
     0 "Ember"
     1 "female"
    41 0.50
}

skill 5
{
     0 "Ember"
     1 "female"
    41 0.50
}
