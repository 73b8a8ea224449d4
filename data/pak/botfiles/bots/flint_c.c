// Flint: what sets this bot apart from the default.

skill 1
{
     0 "Flint"
     1 "male"
    41 0.60
}

skill 4
{
     0 "Flint"
     1 "male"
    41 0.60
}

skill 5
{
     0 "Flint"
     1 "male"
    41 0.60
}
