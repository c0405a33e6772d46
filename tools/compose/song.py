"""One song of the songbook: its catalogue fields, its sections and its form (see compose.py)."""


class Song:
    def __init__(self, **fields):
        self.__dict__.update(fields)
