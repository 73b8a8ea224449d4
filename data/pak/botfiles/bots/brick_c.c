// Brick: what sets this bot apart from the default.

skill 1
{
     0 "Brick"
     1 "male"
    41 0.40
}

skill 4
{
     0 "Brick"
     1 "male"
    41 0.40
}

skill 5
{
     0 "Brick"
     1 "male"
    41 0.40
}
