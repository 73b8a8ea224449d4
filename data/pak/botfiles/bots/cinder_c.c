// Cinder: what sets this bot apart from the default.

skill 1
{
     0 "Cinder"
     1 "female"
    41 0.60
}

skill 4
{
     0 "Cinder"
     1 "female"
    41 0.60
}

skill 5
{
     0 "Cinder"
     1 "female"
    41 0.60
}
