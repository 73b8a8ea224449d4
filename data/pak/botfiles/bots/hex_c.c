// Hex: what sets this bot apart from the default.

skill 1
{
     0 "Hex"
     1 "male"
    41 0.50
}

skill 4
{
     0 "Hex"
     1 "male"
    41 0.50
}

skill 5
{
     0 "Hex"
     1 "male"
    41 0.50
}
