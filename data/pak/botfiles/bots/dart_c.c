// Dart: what sets this bot apart from the default.

skill 1
{
     0 "Dart"
     1 "male"
    41 0.80
}

skill 4
{
     0 "Dart"
     1 "male"
    41 0.80
}

skill 5
{
     0 "Dart"
     1 "male"
    41 0.80
}
