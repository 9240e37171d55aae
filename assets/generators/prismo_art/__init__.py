"""Generators for Prismo's pictures, physics outlines and sounds."""
