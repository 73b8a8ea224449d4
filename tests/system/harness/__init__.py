"""Starts the staged programs and drives them from outside."""
