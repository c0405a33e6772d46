"""The songbook: every song of the catalogue, in catalogue order (easiest first within each type).

Melodies are public-domain tunes written out note by note for this game; harmonies, accompaniment
figures, variations, tags and forms are our own arrangement. See compose.py for the notation.
"""
from song import Song

SONGS = [
    Song(id=20004, sound=dict(lead="horn", attack="harp", accompaniment="strings", bass="cello", drums="pulse", kit="orchestra", reverb=0.3),
         title="Ode to Joy", author="Ludwig van Beethoven", type=1, bpm=100, meter=4, download=0,
         price=0, stars=(5, 10, 15), hot=True, flats=False, pattern="alberti",
         sections={
             "A": {"melody": "e5q e5q f5q g5q | g5q f5q e5q d5q | c5q c5q d5q e5q | e5q. d5e d5h |"
                             "e5q e5q f5q g5q | g5q f5q e5q d5q | c5q c5q d5q e5q | d5q. c5e c5h",
                   "chords": "C | G | C | C G | C | G | C | G C"},
             "B": {"melody": "d5q d5q e5q c5q | d5q e5e f5e e5q c5q | d5q e5e f5e e5q d5q | c5q d5q g4h |"
                             "e5q e5q f5q g5q | g5q f5q e5q d5q | c5q c5q d5q e5q | d5q. c5e c5h",
                   "chords": "G C | G C | G | C G | C | G | C | G C"},
         },
         form=["A", "B", "rest:1", "A", "B", "rest:2", "A^", "B"]),
    Song(id=20008, sound=dict(lead="celesta", accompaniment="musicbox", drums="none", accompanimentGain=0.3, reverb=0.3),
         title="Twinkle Twinkle Little Star", author="Traditional", type=1, bpm=96, meter=4,
         download=0, price=0, stars=(5, 10, 15), hot=True, flats=False, pattern="arp",
         sections={
             "A": {"melody": "c5q c5q g5q g5q | a5q a5q g5h | f5q f5q e5q e5q | d5q d5q c5h",
                   "chords": "C | F C | F C | G C"},
             "B": {"melody": "g5q g5q f5q f5q | e5q e5q d5h | g5q g5q f5q f5q | e5q e5q d5h",
                   "chords": "C G | C G | C G | C G"},
             "V": {"melody": "c5e d5e c5e d5e g5e a5e g5e a5e | a5e b5e a5e b5e g5h |"
                             "f5e g5e f5e g5e e5e f5e e5e f5e | d5e e5e d5e e5e c5h",
                   "chords": "C | F C | F C | G C"},
         },
         form=["A", "B", "A", "rest:1", "A^", "B", "V", "rest:2", "A", "B", "V"]),
    Song(id=20001, sound=dict(lead="marimba", accompaniment="nylonguitar", drums="pulse", kit="brush", reverb=0.2),
         title="Frere Jacques", author="Traditional", type=2, bpm=104, meter=4, download=0, price=0,
         stars=(5, 10, 15), hot=False, flats=False, pattern="arp",
         sections={
             "A": {"melody": "c5q d5q e5q c5q | c5q d5q e5q c5q | e5q f5q g5h | e5q f5q g5h |"
                             "g5e a5e g5e f5e e5q c5q | g5e a5e g5e f5e e5q c5q | c5q g4q c5h | c5q g4q c5h",
                   "chords": "C | C | C | C | C | C | C G | C"},
         },
         form=["A", "A", "rest:1", "A^", "A", "rest:2", "A", "A^", "A"]),
    Song(id=20002, sound=dict(lead="panflute", attack="harp", accompaniment="organ", hold="strings", drums="folk", drumGain=0.6, reverb=0.35),
         title="Amazing Grace", author="Traditional", type=5, bpm=72, meter=3, download=0, price=0,
         stars=(5, 10, 15), hot=False, flats=False, pattern="slow",
         sections={
             "A": {"melody": "rh d4q | g4h b4e g4e | b4h a4q | g4h e4q | d4h d4q | g4h b4e g4e | b4h a4q | d5h. |"
                             "d5h b4q | d5q. b4e d5e b4e | g4h d4q | e4q. g4e g4e e4e | d4h d4q | g4h b4e g4e |"
                             "b4h a4q | g4h. | g4h.",
                   "chords": "D | G | G | C | G | G | D | G | G | G | G | C | G | G | D | G | G"},
         },
         form=["A", "rest:1", "A^", "rest:2", "A"]),
    Song(id=20003, sound=dict(lead="clavinet", accompaniment="pizzicato", drums="none", accompanimentGain=0.3, reverb=0.22),
         title="Minuet in G", author="Christian Petzold", type=3, bpm=100, meter=3, download=0,
         price=0, stars=(5, 10, 15), hot=False, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "d5q g4e a4e b4e c5e | d5q g4q g4q | e5q c5e d5e e5e f#5e | g5q g4q g4q |"
                             "c5q d5e c5e b4e a4e | b4q c5e b4e a4e g4e | f#4q g4e a4e b4e g4e | b4q a4h |"
                             "d5q g4e a4e b4e c5e | d5q g4q g4q | e5q c5e d5e e5e f#5e | g5q g4q g4q |"
                             "c5q d5e c5e b4e a4e | b4q c5e b4e a4e g4e | a4q b4e a4e g4e f#4e | g4h.",
                   "chords": "G | G | C | G | C | G | D | D | G | G | C | G | C | G | D | G"},
             "B": {"melody": "b5q g5e a5e b5e g5e | a5q d5e e5e f#5e d5e | g5q e5e f#5e g5e d5e | c#5q b4e c#5e a4q |"
                             "a4e b4e c#5e d5e e5e f#5e | g5q f#5q e5q | f#5q a4q c#5q | d5h. |"
                             "d5q g4e f#4e g4q | e5q g4e f#4e g4q | d5q c5q b4q | a4e g4e f#4e g4e a4q |"
                             "d4e e4e f#4e g4e a4e b4e | c5q b4q a4q | b4e d5e g4q f#4q | g4h.",
                   "chords": "G | D | Em | A | A | A | D A | D | G | C | G | D | D | Am | G D | G"},
         },
         form=["A", "B", "rest:1", "A", "B", "rest:2", "A"]),
    Song(id=20005, sound=dict(lead="xylophone", accompaniment="piano", bass="tuba", drums="march", kit="orchestra", reverb=0.14),
         title="London Bridge", author="Traditional", type=1, bpm=112, meter=4, download=0, price=0,
         stars=(5, 10, 15), hot=False, flats=False, pattern="alberti",
         sections={
             "A": {"melody": "g5q. a5e g5q f5q | e5q f5q g5h | d5q e5q f5h | e5q f5q g5h |"
                             "g5q. a5e g5q f5q | e5q f5q g5h | d5h g5h | e5h c5h",
                   "chords": "C | C | G | C | C | C | G | C"},
             "V": {"melody": "g5q a5e g5e g5e f5e e5e f5e | e5e d5e e5e f5e g5h | d5e c5e d5e e5e f5h |"
                             "e5e d5e e5e f5e g5h | g5q a5e g5e g5e f5e e5e f5e | e5e d5e e5e f5e g5h |"
                             "d5q d5e e5e g5h | e5h c5h",
                   "chords": "C | C | G | C | C | C | G | C"},
         },
         form=["A", "A", "V", "rest:1", "A^", "V", "rest:2", "A", "V", "A"]),
    Song(id=20006, sound=dict(lead="recorder", attack="nylonguitar", accompaniment="nylonguitar", hold="strings", drums="waltz", drumGain=0.5, reverb=0.34),
         title="Greensleeves", author="Traditional", type=5, bpm=90, meter=3, download=0, price=0,
         stars=(5, 10, 15), hot=False, flats=False, pattern="slow",
         sections={
             "A": {"melody": "rh a4q | c5h d5q | e5q. f5e e5q | d5h b4q | g4q. a4e b4q | c5h a4q | a4q. g#4e a4q |"
                             "b4h g#4q | e4h a4q | c5h d5q | e5q. f5e e5q | d5h b4q | g4q. a4e b4q |"
                             "c5q. b4e a4q | g#4q. f#4e g#4q | a4h. | a4h.",
                   "chords": "Am | Am | C | G | Em | Am | E | E | Am | Am | C | G | Em | Am | E | Am | Am"},
             "R": {"melody": "g5h. | g5q. f#5e e5q | d5h b4q | g4q. a4e b4q | c5h a4q | a4q. g#4e a4q |"
                             "b4h g#4q | e4h. | g5h. | g5q. f#5e e5q | d5h b4q | g4q. a4e b4q |"
                             "c5q. b4e a4q | g#4q. f#4e g#4q | a4h. | a4h.",
                   "chords": "C | C | G | Em | Am | E | E | E | C | C | G | Em | Am | E | Am | Am"},
         },
         form=["A", "R", "rest:1", "A", "R"]),
    Song(id=20007, sound=dict(lead="banjo", accompaniment="steelguitar", bass="bass", drums="shuffle", kit="brush", reverb=0.15),
         title="Oh! Susanna", author="Stephen Foster", type=2, bpm=112, meter=4, download=0,
         price=0, stars=(5, 10, 15), hot=True, flats=False, pattern="arp",
         sections={
             "V": {"melody": "rh. c5e d5e | e5q g5q g5q. a5e | g5q e5q c5q. d5e | e5q e5q d5q c5q | d5h. c5e d5e |"
                             "e5q g5q g5q. a5e | g5q e5q c5q. d5e | e5q e5q d5q d5q | c5h. rq",
                   "chords": "C | C | C | C | G | C | C | G | C"},
             "C": {"melody": "f5h f5h | a5q a5h a5q | g5q g5q e5q c5q | d5h. c5e d5e | e5q g5q g5q. a5e |"
                             "g5q e5q c5q. d5e | e5q e5q d5q d5q | c5h c4h",
                   "chords": "F | F | C | G | C | C | G | C"},
         },
         form=["V", "C", "V!", "C", "rest:1", "V^", "C", "rest:2", "V", "C"]),
    Song(id=20009, sound=dict(lead="celesta", accompaniment="harp", drums="none", reverb=0.36),
         title="Lullaby", author="Johannes Brahms", type=3, bpm=76, meter=3, download=0, price=0,
         stars=(5, 10, 15), hot=False, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "rh e5e e5e | g5h e5e e5e | g5h e5e g5e | c6q b5q. a5e | a5q g5q d5e e5e |"
                             "f5q d5q d5e e5e | f5h d5e f5e | b5e a5e g5q b5q | c6h c5e c5e | c6h a5e f5e |"
                             "g5h e5e c5e | f5q g5q a5q | g5h c5e c5e | c6h a5e f5e | g5h e5e c5e | f5q e5q d5q | c5h.",
                   "chords": "C | C | C | G | G | G | G | G | C | F | C | F G | C | F | C | G | C"},
         },
         form=["A", "A!", "rest:1", "A", "A^"]),
    Song(id=20010, sound=dict(lead="vibraphone", accompaniment="piano", bass="bass", drums="shuffle", reverb=0.2),
         title="Jingle Bells", author="James Lord Pierpont", type=1, bpm=120, meter=4, download=0,
         price=200, stars=(8, 15, 25), hot=True, flats=False, pattern="bass",
         sections={
             "V": {"melody": "g4q e5q d5q c5q | g4h. g4e g4e | g4q e5q d5q c5q | a4w | a4q f5q e5q d5q | b4w |"
                             "g5q g5q f5q d5q | e5w | g4q e5q d5q c5q | g4w | g4q e5q d5q c5q | a4h. a4q |"
                             "a4q f5q e5q d5q | g5q g5q g5q g5q | a5q g5q f5q d5q | c5h g5h",
                   "chords": "C | C | C | F | F | G | G | C | C | C | C | F | F | G | G | C"},
             "C": {"melody": "e5q e5q e5h | e5q e5q e5h | e5q g5q c5q. d5e | e5w | f5q f5q f5q. f5e |"
                             "f5q e5q e5q e5e e5e | e5q d5q d5q e5q | d5h g5h | e5q e5q e5h | e5q e5q e5h |"
                             "e5q g5q c5q. d5e | e5w | f5q f5q f5q f5q | f5q e5q e5q e5e e5e | g5q g5q f5q d5q | c5w",
                   "chords": "C | C | C | C | F | C | G | G | C | C | C | C | F | C | G | C"},
         },
         form=["V", "rest:1", "C", "V", "C", "rest:2", "C"]),
    Song(id=20011, sound=dict(lead="fiddle", attack="nylonguitar", accompaniment="accordion", hold="slowstrings", drums="pulse", drumGain=0.6, reverb=0.3),
         title="Auld Lang Syne", author="Traditional", type=5, bpm=80, meter=4, download=0, price=0,
         stars=(5, 10, 15), hot=False, flats=True, pattern="slow",
         sections={
             "A": {"melody": "rh. c5q | f5q. e5e f5q a5q | g5q. f5e g5q a5e g5e | f5q. f5e a5q c6q | d6h. d6q |"
                             "c6q. a5e a5q f5q | g5q. f5e g5q a5e g5e | f5q. d5e d5q c5q | f5h. d6q |"
                             "c6q. a5e a5q f5q | g5q. f5e g5q d6q | c6q. a5e a5q c6q | d6h. f6q |"
                             "c6q. a5e a5q f5q | g5q. f5e g5q a5e g5e | f5q. d5e d5q c5q | f5w",
                   "chords": "F | F | C | F | Bb | F | C | Dm C | F | F | C | F | Bb | F | C | Dm C | F"},
         },
         form=["A", "A", "rest:1", "A"]),
    Song(id=20012, sound=dict(lead="flute", attack="xylophone", accompaniment="brass", bass="tuba", drums="march", kit="orchestra", reverb=0.12),
         title="Yankee Doodle", author="Traditional", type=2, bpm=120, meter=4, download=0, price=200,
         stars=(8, 15, 25), hot=False, flats=False, pattern="arp",
         sections={
             "V": {"melody": "c5q c5q d5q e5q | c5q e5q d5q g4q | c5q c5q d5q e5q | c5h b4h | c5q c5q d5q e5q |"
                             "f5q e5q d5q c5q | b4q g4q a4q b4q | c5h c5h",
                   "chords": "C | C G | C | C G | C | F C | G | C"},
             "C": {"melody": "a4q. b4e a4q g4q | a4q b4q c5h | g4q. a4e g4q f4q | e4h g4h | a4q. b4e a4q g4q |"
                             "a4q b4q c5q a4q | g4q c5q b4q d5q | c5h c5h",
                   "chords": "F | F C | C | C | F | F | C G | C"},
         },
         form=["V", "C", "V^", "C", "rest:1", "V", "C", "V^", "C", "rest:2", "V", "C"]),
    Song(id=20013, sound=dict(lead="harmonica", attack="banjo", accompaniment="nylonguitar", bass="bass", drums="backbeat", reverb=0.14),
         title="Old MacDonald Had a Farm", author="Traditional", type=1, bpm=126, meter=4,
         download=0, price=0, stars=(5, 10, 15), hot=False, flats=False, pattern="bass",
         sections={
             "A": {"melody": "g4q g4q g4q d4q | e4q e4q d4h | b4q b4q a4q a4q | g4h. d4q | g4q g4q g4q d4q |"
                             "e4q e4q d4h | b4q b4q a4q a4q | g4h. d4e d4e | g4q g4q g4q d4e d4e | g4q g4q g4h |"
                             "g4e g4e g4q g4e g4e g4q | g4e g4e g4e g4e g4q g4q | g4q g4q g4q d4q | e4q e4q d4h |"
                             "b4q b4q a4q a4q | g4h g3h",
                   "chords": "G | C G | D | G | G | C G | D | G | G | G | G | G | G | C G | D | G"},
         },
         form=["A", "A^", "rest:1", "A", "rest:2", "A^", "A"]),
    Song(id=20014, sound=dict(lead="harp", accompaniment="strings", bass="contrabass", drums="none", reverb=0.36),
         title="Canon in D", author="Johann Pachelbel", type=3, bpm=72, meter=4, download=0,
         price=300, stars=(10, 20, 30), hot=False, flats=False, pattern="bass",
         sections={
             "M": {"melody": "f#5h e5h | d5h c#5h | b4h a4h | b4h c#5h",
                   "second": "d3h a2h | b2h f#2h | g2h d2h | g2h a2h"},
             "Q": {"melody": "d5q c#5q b4q a4q | g4q f#4q g4q e4q | d4q f#4q a4q g4q | f#4q d4q f#4q e4q |"
                             "d4q b3q d4q a4q | g4q b4q a4q g4q | f#4q d4q e4q c#5q | d5q f#5q a5q a4q",
                   "second": "d3h a2h | b2h f#2h | g2h d2h | g2h a2h | d3h a2h | b2h f#2h | g2h d2h | g2h a2h"},
             "E": {"melody": "f#5e d5e f#5e a5e e5e c#5e e5e a5e | d5e b4e d5e f#5e c#5e a4e c#5e f#5e |"
                             "b4e g4e b4e d5e a4e f#4e a4e d5e | b4e d5e g5e b5e a5e g5e f#5e e5e",
                   "second": "d3q a3q a2q e3q | b2q f#3q f#2q c#3q | g2q d3q d2q a2q | g2q d3q a2q e3q"},
         },
         form=["M", "M", "rest:1", "Q", "E", "E", "rest:2", "M^", "Q", "E", "M"]),
    Song(id=20015, sound=dict(lead="flute", attack="harp", accompaniment="slowstrings", drums="none", reverb=0.32),
         title="Morning Mood", author="Edvard Grieg", type=1, bpm=90, meter=3, download=0, price=0,
         stars=(8, 15, 25), hot=False, flats=False, pattern="arp",
         sections={
             "A": {"melody": "g5q e5e d5q c5e | d5q e5e g5q e5e | d5q c5e d5e e5e d5e | e5q g5e e5q g5e |"
                             "a5q e5e a5q g5e | e5q d5e c5q.",
                   "chords": "C | C | G | C | F | C"},
         },
         form=["A", "A+4", "A+7", "A", "rest:1", "A", "A+4", "A+7", "A", "rest:2", "A", "A+4", "A"]),
    Song(id=20016, sound=dict(lead="steelguitar", accompaniment="accordion", bass="bass", drums="waltz", reverb=0.2),
         title="Oh My Darling Clementine", author="Traditional", type=2, bpm=126, meter=3,
         download=0, price=0, stars=(8, 15, 25), hot=False, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "rh c5e. c5s | c5q g4q e5e. e5s | e5q c5q c5e. e5s | g5q. g5e f5e e5e |"
                             "d5h d5e. e5s | f5q f5q e5e. d5s | e5q c5q c5e. e5s | d5q. g4e b4e d5e | c5h.",
                   "chords": "C | C | C | C | G | G | C | G | C"},
         },
         form=["A", "A!", "A^", "rest:1", "A", "A", "A^", "rest:2", "A", "A^"]),
    Song(id=20017, sound=dict(lead="bassoon", attack="pizzicato", accompaniment="pizzicato", bass="contrabass", drums="four", accompanimentOctave=-1, reverb=0.16),
         title="In the Hall of the Mountain King", author="Edvard Grieg", type=1, bpm=132, meter=4,
         download=1, price=300, stars=(10, 20, 30), hot=True, flats=False, pattern="bass",
         sections={
             "A": {"melody": "b4e c#5e d5e e5e f#5e d5e f#5q | f5e c#5e f5q e5e c5e e5q |"
                             "b4e c#5e d5e e5e f#5e d5e f#5e b5e | a5e f#5e d5e f#5e a5h |"
                             "b4e c#5e d5e e5e f#5e d5e f#5q | f5e c#5e f5q e5e c5e e5q |"
                             "b4e c#5e d5e e5e f#5e d5e f#5e b5e | f#5e d5e b4e d5e b4h",
                   "chords": "Bm | F# | Bm | D F# | Bm | F# | Bm | F# Bm"},
             "T": {"melody": "b4h f#4h | b4w", "chords": "Bm F# | Bm"},
         },
         form=["A", "A+7", "A", "T", "A^", "rest:1", "A", "A+7", "T", "A^", "rest:2", "A^", "A"]),
    Song(id=20018, sound=dict(lead="oboe", attack="harp", accompaniment="slowstrings", hold="strings", drums="none", reverb=0.4),
         title="Largo from the New World Symphony", author="Antonin Dvorak", type=5, bpm=60, meter=4,
         download=1, price=300, stars=(10, 20, 30), hot=False, flats=True, pattern="slow",
         sections={
             "A": {"melody": "e5q. g5e g5h | e5q. d5e c5h | d5q e5q g5q e5q | d5w | e5q. g5e g5h |"
                             "e5q. d5e c5h | d5q e5q d5q c5q | c5w",
                   "chords": "C | C | G | G | C | C | G | C"},
         },
         form=["A", "rest:1", "A^", "A", "rest:1", "A"]),
    Song(id=20019, sound=dict(lead="trumpet", attack="vibraphone", accompaniment="honkytonk", bass="tuba", drums="backbeat", kit="jazz", reverb=0.16),
         title="When the Saints Go Marching In", author="Traditional", type=2, bpm=132, meter=4,
         download=1, price=0, stars=(10, 20, 30), hot=True, flats=False, pattern="arp",
         sections={
             "A": {"melody": "rq c5q e5q f5q | g5w | rq c5q e5q f5q | g5w | rq c5q e5q f5q | g5h e5h | c5h e5h |"
                             "d5w | rq e5q e5q d5q | c5h. c5q | e5h g5h | g5q f5h. | rq e5q f5q g5q | e5h c5h |"
                             "d5h d5h | c5h. c4q",
                   "chords": "C | C | C | C | C | C | C | G | C | C | C | F | C | C | G | C"},
         },
         form=["A", "A", "rest:1", "A^", "A", "rest:2", "A"]),
    Song(id=20020, sound=dict(lead="piano", accompaniment="strings", bass="cello", drums="pulse", kit="orchestra", reverb=0.22),
         title="Symphony No. 40", author="Wolfgang Amadeus Mozart", type=1, bpm=132, meter=4,
         download=1, price=400, stars=(10, 20, 30), hot=False, flats=True, pattern="bass",
         sections={
             "A": {"melody": "rh. eb5e d5e | d5q eb5e d5e d5q eb5e d5e | d5q bb5q rq bb5e a5e |"
                             "g5q g5e f5e eb5q eb5e d5e | c5q c5q rq d5e c5e | c5q d5e c5e c5q d5e c5e |"
                             "c5q a5q rq a5e g5e | f#5q f#5e eb5e d5q d5e c5e | bb4q a4q g4h",
                   "chords": "Gm | Gm | Gm | Gm | Cm | D7 | D7 | D | Gm"},
             "T": {"melody": "d5h bb4h | g4w", "chords": "D Gm | Gm"},
         },
         form=["A", "A!", "T", "A", "rest:1", "A^", "A!", "T", "rest:2", "A", "A^"]),
    Song(id=20021, sound=dict(lead="piano", accompaniment="piano", drums="none", reverb=0.26),
         title="Fur Elise", author="Ludwig van Beethoven", type=3, bpm=66, meter=3, download=1,
         price=400, stars=(10, 20, 30), hot=False, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "rh re e5s d#5s | e5s d#5s e5s b4s d5s c5s a4e rs c4s e4s a4s |"
                             "b4e rs e4s g#4s b4s c5e rs e4s e5s d#5s | e5s d#5s e5s b4s d5s c5s a4e rs c4s e4s a4s |"
                             "b4e rs e4s c5s b4s a4q.",
                   "second": "rh. | rq. a2s e3s a3s re rs | e2s e3s g#3s re rs a2s e3s a3s re rs |"
                             "rq. a2s e3s a3s re rs | e2s e3s g#3s re rs a2s e3s a3s re rs"},
             "B": {"melody": "a4e rs b4s c5s d5s e5e. g4s f5s e5s | d5e. f4s e5s d5s c5e. e4s d5s c5s |"
                             "b4e rs e4s e5s rs rs e5s e6s rs rs d#5s | e5s rs rs d#5s e5s d#5s e5s d#5s e5s b4s d5s c5s |"
                             "a4e rs c4s e4s a4s b4e rs e4s g#4s b4s | c5e rs e4s e5s d#5s e5s d#5s e5s b4s d5s c5s |"
                             "a4e rs c4s e4s a4s b4e rs e4s c5s b4s | a4q. rq.",
                   "second": "a2s e3s a3s re rs c3s g3s c4s re rs | g2s g3s b3s re rs a2s e3s a3s re rs |"
                             "e2s e3s g#3s re rs rq. | rh. | a2s e3s a3s re rs e2s e3s g#3s re rs |"
                             "a2s e3s a3s re rs rq. | a2s e3s a3s re rs e2s e3s g#3s re rs | a2s e3s a3s re rs rq."},
         },
         form=["A", "A", "B", "A", "rest:1", "A", "B", "A", "rest:2", "A"]),
    Song(id=20022, sound=dict(lead="clarinet", attack="nylonguitar", accompaniment="nylonguitar", hold="strings", drums="backbeat", kit="brush", drumGain=0.6, reverb=0.26),
         title="Aura Lee", author="George R. Poulton", type=5, bpm=76, meter=4, download=1, price=0,
         stars=(10, 20, 30), hot=False, flats=False, pattern="slow",
         sections={
             "A": {"melody": "d5q g5q f#5q g5q | a5q e5q a5h | g5q f#5q e5q f#5q | g5w | d5q g5q f#5q g5q |"
                             "a5q e5q a5h | g5q f#5q e5q f#5q | g5w | b5q b5h b5q | b5q b5h b5q | b5q a5q g5q a5q |"
                             "b5w | b5q b5q c6q b5q | a5q e5q a5h | g5q b5q a5q d5q | g5w",
                   "chords": "G | A | D | G | G | A | D | G | E | E | A | D | G | E A | D | G"},
         },
         form=["A", "rest:1", "A", "rest:2", "A"]),
    Song(id=20023, sound=dict(lead="brass", attack="xylophone", accompaniment="piano", bass="tuba", drums="four", reverb=0.14),
         title="Can-Can", author="Jacques Offenbach", type=1, bpm=144, meter=4, download=1,
         price=500, stars=(15, 30, 45), hot=True, flats=False, pattern="bass",
         sections={
             "A": {"melody": "c5q d5e f5e e5e d5e g5q | g5q g5q g5e a5e e5e f5e | d5q d5q d5e f5e e5e d5e |"
                             "c5e c6e b5e a5e g5e f5e e5e d5e | c5q d5e f5e e5e d5e g5q | g5q g5q g5e a5e e5e f5e |"
                             "d5q d5q d5e f5e e5e d5e | c5e g5e d5e e5e c5q rq",
                   "chords": "C | C | G | G C | C | C | G | C"},
             "T": {"melody": "g5h e5h | c5w", "chords": "G | C"},
         },
         form=["A", "A", "T", "A^", "rest:1", "A", "A^", "T", "A", "rest:2", "A", "A^", "A"]),
    Song(id=20024, sound=dict(lead="piano", accompaniment="harp", accompanimentGain=0.3, drums="pulse", reverb=0.16),
         title="Rondo alla Turca", author="Wolfgang Amadeus Mozart", type=1, bpm=120, meter=4,
         download=1, price=600, stars=(15, 30, 45), hot=False, flats=False, pattern="bass",
         sections={
             "A": {"melody": "rh. b4s a4s g#4s a4s | c5e re d5s c5s b4s c5s e5e re f5s e5s d#5s e5s |"
                             "b5s a5s g#5s a5s b5s a5s g#5s a5s c6q a5e c6e | b5e a5e g#5e a5e b5e a5e g#5e a5e |"
                             "b5e a5e g#5e f#5e e5q b4s a4s g#4s a4s | c5e re d5s c5s b4s c5s e5e re f5s e5s d#5s e5s |"
                             "b5s a5s g#5s a5s b5s a5s g#5s a5s c6q a5e c6e | b5e a5e g#5e b5e a5h",
                   "chords": "Am | Am | Am | E | E | Am | Am | E Am"},
             "C": {"melody": "a4e c#5e e5e a5e c#6q c#6q | b5e d6e c#6e b5e a5q a5q |"
                             "f#5e a5e d6e f#5e e5e a5e c#6e e5e | d5e f#5e b5e d5e c#5q a4q",
                   "chords": "A | E A | D A | E A"},
         },
         form=["A", "C", "A!", "rest:1", "C", "A^", "C", "A!", "rest:2", "C", "A", "C", "A^"]),
    # The second wave: waltz, galop, concerto, carols, ragtime, shanty, opera, folk dances, nocturnal
    # piano, hymns and world folk, each with its own band.
    Song(id=20025, sound=dict(lead="clarinet", attack="harp", accompaniment="strings", bass="contrabass", drums="waltz", kit="orchestra", reverb=0.32),
         title="The Blue Danube", author="Johann Strauss II", type=1, bpm=160, meter=3, download=0,
         price=200, stars=(8, 15, 25), hot=True, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "d4q d4q f#4q | a4h. | rq a5q a5q | rq f#5q f#5q | d4q d4q f#4q | a4h. | rq a5q a5q |"
                             "rq g5q g5q | c#4q c#4q e4q | b4h. | rq b5q b5q | rq g5q g5q | c#4q c#4q e4q | b4h. |"
                             "rq b5q b5q | rq f#5q f#5q",
                   "chords": "D | D | D | D | D | D | D | D | A7 | A7 | A7 | A7 | A7 | A7 | A7 | D"},
             "B": {"melody": "d4q d4q f#4q | a4q d5h | rq d6q d6q | rq a5q a5q | d4q d4q f#4q | a4q d5h | rq d6q d6q |"
                             "rq b5q b5q | e4q e4q g4q | b4h. | rq b5q b5q | g#4q a4q f#5q | f#5h. | e5h a4q |"
                             "f#4h e4q | d4h.",
                   "chords": "D | D | D | D | D | D | G | G | Em | Em | E | A | D | A | A7 | D"},
             "C": {"melody": "a4e b4e c#5e d5e e5e f#5e | g5q f#5q e5q | d5e e5e f#5e g5e a5e b5e | a5h.",
                   "chords": "A | A7 | D | D"},
         },
         form=["A", "B", "C", "rest:1", "A", "B", "rest:2", "A", "B", "C"]),
    Song(id=20026, sound=dict(lead="trumpet", attack="xylophone", accompaniment="piano", bass="tuba", drums="four", reverb=0.14),
         title="William Tell Overture", author="Gioachino Rossini", type=1, bpm=152, meter=2, download=1,
         price=500, stars=(15, 30, 45), hot=True, flats=False, pattern="bass",
         sections={
             "A": {"melody": "e4s e4s e4e e4s e4s e4e | e4s e4s a4e b4e c#5e | e4s e4s e4e e4s e4s e4e |"
                             "e4s e4s c#5e b4e g#4e | e4s e4s e4e e4s e4s e4e | e4s e4s a4e b4e c#5e |"
                             "a4e c#5e b4e g#4e | a4q rq",
                   "chords": "A | A | A | E | A | A | E | A"},
             "B": {"melody": "c#5e c#5s c#5s c#5e c#5e | d5e d5s d5s d5e d5e | c#5e a4e c#5e e5e | b4q e4q |"
                             "c#5e c#5s c#5s c#5e c#5e | d5e d5s d5s d5e d5e | c#5e a4e b4e g#4e | a4h",
                   "chords": "A | D | A | E | A | D | E | A"},
         },
         form=["A", "A", "B", "A", "rest:1", "A+2", "A+2", "B+2", "A+2", "rest:2", "A^", "A^", "B", "A",
               "rest:4", "A", "A", "B", "A", "B", "A"]),
    Song(id=20027, sound=dict(lead="violin", attack="harpsichord", accompaniment="harpsichord", bass="cello", drums="pulse", kit="orchestra", reverb=0.26),
         title="Spring", author="Antonio Vivaldi", type=1, bpm=100, meter=4, download=1,
         price=300, stars=(10, 20, 30), hot=False, flats=False, pattern="bass",
         sections={
             "A": {"melody": "e5q g#5e g#5e g#5e f#5s e5s b5q | rq. b5s a5s g#5e g#5e g#5e f#5s e5s |"
                             "b5q. b5s a5s g#5e a5e b5e a5e | g#5q f#5q b4h",
                   "chords": "E | E | E | E B"},
             "B": {"melody": "e5e g#5e b5e g#5e e5e g#5e b5e g#5e | e5e a5e c#6e a5e e5e a5e c#6e a5e |"
                             "d#5e f#5e b5e f#5e d#5e f#5e b5e f#5e | e5w",
                   "chords": "E | A | B | E"},
             "C": {"melody": "rh b5e a5e g#5e f#5e | e5h. rq", "chords": "B | E"},
         },
         form=["A", "A", "B", "C", "A+5", "A+5", "B+5", "C+5", "rest:1", "A", "A", "B", "C", "rest:2", "A", "B", "C"]),
    Song(id=20028, sound=dict(lead="celesta", accompaniment="strings", bass="bass", drums="shuffle", kit="brush", reverb=0.22),
         title="Deck the Halls", author="Traditional", type=1, bpm=120, meter=4, download=0,
         price=0, stars=(5, 10, 15), hot=True, flats=False, pattern="arp",
         sections={
             "A": {"melody": "g5q. f5e e5q d5q | c5q d5q e5q c5q | d5e e5e f5e d5e e5q. d5e | c5q b4q c5h |"
                             "g5q. f5e e5q d5q | c5q d5q e5q c5q | d5e e5e f5e d5e e5q. d5e | c5q b4q c5h |"
                             "d5q. e5e f5q d5q | e5q. f5e g5q d5q | e5e f#5e g5q a5e b5e c6q | b5q a5q g5h |"
                             "g5q. f5e e5q d5q | c5q d5q e5q c5q | a5e a5e a5e a5e g5q. f5e | e5q d5q c5h",
                   "chords": "C | C | G7 C | G C | C | C | G7 C | G C | G | C | D G | D G | C | C | F | G C"},
             "T": {"melody": "g5h e5h | c5w", "chords": "G | C"},
         },
         form=["A", "A", "T", "A^", "rest:1", "A", "rest:2", "A+2", "T"]),
    Song(id=20029, sound=dict(lead="honkytonk", accompaniment="honkytonk", drums="pulse", kit="brush", drumGain=0.5, reverb=0.14),
         title="The Entertainer", author="Scott Joplin", type=2, bpm=84, meter=2, download=1,
         price=400, stars=(10, 20, 30), hot=True, flats=False, pattern="bass",
         sections={
             "A": {"melody": "rq re d4s d#4s | e4s c5e e4s c5e e4s c5s | c5q rs c5s d5s d#5s | e5s c5s d5s e5e b4s d5e |"
                             "c5q. d4s d#4s | e4s c5e e4s c5e e4s c5s | c5q rs a4s g4s f#4s | a4s c5s e5e d5s c5s a4s d5s |"
                             "d5q. d4s d#4s | e4s c5e e4s c5e e4s c5s | c5q rs c5s d5s d#5s | e5s c5s d5s e5e b4s d5e |"
                             "c5q rs c5s d5s e5s | c5s d5s e5e c5s d5s e5e | c5s d5s c5s e5s c5s d5s e5e | b4e d5e c5q |"
                             "c4q rq",
                   "chords": "- | C | C | C G7 | C | C | D7 | D7 | G G7 | C | C | C G7 | C C7 | F | F | C G7 | C"},
         },
         form=["A", "A", "rest:1", "A^", "A", "rest:2", "A", "A^"]),
    Song(id=20030, sound=dict(lead="accordion", attack="banjo", accompaniment="nylonguitar", bass="bass", drums="folk", reverb=0.18),
         title="Drunken Sailor", author="Traditional", type=2, bpm=144, meter=4, download=0,
         price=0, stars=(8, 15, 25), hot=True, flats=False, pattern="bass",
         sections={
             "A": {"melody": "a4q a4e a4e a4q a4e a4e | a4q d4q f4q a4q | g4q g4e g4e g4q g4e g4e | g4q c4q e4q g4q |"
                             "a4q a4e a4e a4q a4e a4e | a4q b4q c5q d5q | c5q a4q g4q e4q | d4h d4h |"
                             "a4h a4h | a4q d4q f4q a4q | g4h g4h | g4q c4q e4q g4q | a4h a4h | a4q b4q c5q d5q |"
                             "c5q a4q g4q e4q | d4h d4h",
                   "chords": "Dm | Dm | C | C | Dm | Dm | C | Dm | Dm | Dm | C | C | Dm | Dm | C | Dm"},
             "T": {"melody": "e4q f4q g4q e4q | d4w", "chords": "C | Dm"},
         },
         form=["A", "T", "A", "rest:1", "A+2", "A", "rest:2", "A^", "T"]),
    Song(id=20031, sound=dict(lead="mutedtrumpet", attack="nylonguitar", accompaniment="nylonguitar", bass="cello", drums="habanera", reverb=0.24),
         title="Habanera", author="Georges Bizet", type=2, bpm=72, meter=2, download=1,
         price=300, stars=(10, 20, 30), hot=False, flats=True, pattern="bass",
         sections={
             "A": {"melody": "d5q. c#5e | c5e. c5s b4e bb4e | a4e. a4s ab4e g4e | f4q e4q |"
                             "g4e. g4s f4e e4e | f4e. e4s d4e c#4e | d4q a4q | d4h",
                   "chords": "Dm | A7 | A7 | Dm | Gm | A7 | Dm A7 | Dm"},
             "B": {"melody": "a4q. f#4e | a4q. f#4e | a4e b4e c#5e d5e | e5h | e5q. c#5e | e5q. c#5e |"
                             "d5e c#5e b4e c#5e | d5h",
                   "chords": "D | D | A7 | A7 | A7 | A7 | A7 | D"},
         },
         form=["A", "B", "rest:1", "A", "B", "rest:2", "A", "B", "rest:3", "A^", "B"]),
    Song(id=20032, sound=dict(lead="trumpet", attack="nylonguitar", accompaniment="nylonguitar", bass="bass", drums="pulse", kit="room", reverb=0.2),
         title="La Cucaracha", author="Traditional", type=2, bpm=132, meter=4, download=0,
         price=200, stars=(8, 15, 25), hot=True, flats=True, pattern="arp",
         sections={
             "A": {"melody": "c5e c5e c5e f5q a5q. | c5e c5e c5e f5q a5q. | f5e f5e e5e e5e d5e d5e c5q |"
                             "c5e c5e c5e e5q g5q. | c5e c5e c5e e5q g5q. | c6q d6e c6e bb5e a5e g5q | f5h. rq",
                   "chords": "F | F | F C | C | C | C7 | F"},
             "T": {"melody": "c6q a5q f5q c5q | c5q e5q f5q rq", "chords": "F | C F"},
         },
         form=["A", "A", "A-5", "A-5", "T", "rest:1", "A", "A", "rest:2", "A-5", "A-5", "A", "A", "T"]),
    Song(id=20033, sound=dict(lead="fiddle", attack="banjo", accompaniment="nylonguitar", bass="bass", drums="jig", reverb=0.2),
         title="The Irish Washerwoman", author="Traditional", type=2, bpm=130, meter=3, download=1,
         price=400, stars=(10, 20, 30), hot=False, flats=False, pattern="arp",
         sections={
             "A": {"melody": "b4e g4e g4e d4e g4e g4e | b4e g4e b4e d5e c5e b4e | c5e a4e a4e e4e a4e a4e |"
                             "c5e a4e c5e e5e d5e c5e | b4e g4e g4e d4e g4e g4e | b4e g4e b4e d5e c5e b4e |"
                             "c5e b4e c5e a4e d5e c5e | b4e g4e g4e g4q d5e",
                   "chords": "G | G | Am | Am D | G | G | C D | G"},
             "B": {"melody": "g5e d5e b4e g5e d5e b4e | g5e d5e b4e b4e c5e d5e | e5e c5e a4e e5e c5e a4e |"
                             "e5e c5e a4e a4e b4e c5e | d5e b4e g4e d5e b4e g4e | c5e a4e f#4e c5e a4e f#4e |"
                             "g4e a4e b4e c5e d5e e5e | d5e b4e g4e g4q.",
                   "chords": "G | G | Am | D | G | D7 | C D | G"},
             "T": {"melody": "g4h.", "chords": "G"},
         },
         form=["A", "A", "B", "B", "T", "A", "A", "B", "B", "rest:1", "A^", "A^", "B", "B", "rest:2", "A", "B", "T"]),
    Song(id=20034, sound=dict(lead="piano", accompaniment="slowstrings", accompanimentGain=0.3, drums="none", reverb=0.4),
         title="Gymnopedie No. 1", author="Erik Satie", type=3, bpm=84, meter=3, download=0,
         price=0, stars=(8, 15, 25), hot=False, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "rq f#5q a5q | g5q f#5q c#5q | b4q c#5q d5q | a4h. | f#4h. | f#4h. |"
                             "rq f#5q a5q | g5q f#5q c#5q | b4q c#5q d5q | a4h. | c#5h. | f#5h.",
                   "chords": "G | D | G | D | G | D | G | D | G | D | A | D"},
             "B": {"melody": "e5h. | d5q c#5e b4e a4q | c#5q d5q e5q | f#5h. | a4q b4q c#5q | d5q e5q c#5q |"
                             "b4q a4q f#4q | e4h e4q | e4h. | e4h.",
                   "chords": "A | G | A | D | A | D | G | A | A | D"},
             "T": {"melody": "d5h. | rh.", "chords": "D | -"},
         },
         form=["A", "T", "B", "rest:1", "A", "B", "rest:2", "A"]),
    Song(id=20035, sound=dict(lead="piano", accompaniment="organ", accompanimentGain=0.3, drums="none", reverb=0.45),
         title="Bridal Chorus", author="Richard Wagner", type=3, bpm=72, meter=4, download=0,
         price=200, stars=(8, 15, 25), hot=True, flats=True, pattern="slow",
         sections={
             "A": {"melody": "f4q bb4e. bb4s bb4h | f4q c5e. a4s bb4h | f4q bb4e. eb5s eb5q d5e. c5s | bb4q a4e. bb4s c5h |"
                             "f4q bb4e. bb4s bb4h | f4q c5e. a4s bb4h | f4q bb4e. d5s f5q eb5e. c5s | bb4q a4e. c5s bb4h",
                   "chords": "Bb | F Bb | Bb Eb | F | Bb | F Bb | Bb Eb | F Bb"},
             "T": {"melody": "f4q bb4q d5q f5q | bb5w", "chords": "Bb | Bb"},
         },
         form=["A", "A", "T", "A^", "rest:1", "A", "rest:2", "A^", "T"]),
    Song(id=20036, sound=dict(lead="piano", accompaniment="pizzicato", bass="cello", drums="none", reverb=0.24),
         title="Eine kleine Nachtmusik", author="Wolfgang Amadeus Mozart", type=3, bpm=132, meter=4, download=1,
         price=400, stars=(10, 20, 30), hot=True, flats=False, pattern="alberti",
         sections={
             "A": {"melody": "g5q re d5e g5q re d5e | g5e d5e g5e b5e d6q rq | c6q re a5e c6q re a5e | c6e a5e f#5e a5e d5q rq |"
                             "g5q g5s b5s a5s g5s g5e f#5e f#5q | a5s c6s f#5s a5s g5q g5s b5s a5s g5s g5e f#5e |"
                             "f#5q a5s c6s f#5s a5s g5q d5q | g5h g4h",
                   "chords": "G | G | D | D | G D | D G | D7 G | G"},
             "T": {"melody": "g5q d5q b4q d5q | g4w", "chords": "G | G"},
         },
         form=["A", "A", "rest:1", "A+5", "A+5", "T", "A", "A", "rest:2", "A+5", "A", "rest:1", "A", "A"]),
    Song(id=20037, sound=dict(lead="nylonguitar", accompaniment="choir", accompanimentGain=0.3, drums="none", reverb=0.4),
         title="Silent Night", author="Franz Xaver Gruber", type=3, bpm=96, meter=3, download=0,
         price=0, stars=(5, 10, 15), hot=True, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "g4q. a4e g4q | e4h. | g4q. a4e g4q | e4h. | d5h d5q | b4h. | c5h c5q | g4h. |"
                             "a4h a4q | c5q. b4e a4q | g4q. a4e g4q | e4h. | a4h a4q | c5q. b4e a4q | g4q. a4e g4q |"
                             "e4h. | d5h d5q | f5q. d5e b4q | c5h. | e5h. | c5q g4q e4q | g4q. f4e d4q | c4h.",
                   "chords": "C | C | C | C | G | G | C | C | F | F | C | C | F | F | C | C | G | G7 | C | C | C | G7 | C"},
         },
         form=["A", "rest:1", "A^", "rest:2", "A"]),
    Song(id=20038, sound=dict(lead="piano", accompaniment="strings", accompanimentGain=0.4, drums="march", drumGain=0.6, reverb=0.4),
         title="Funeral March", author="Frederic Chopin", type=3, bpm=60, meter=4, download=0,
         price=300, stars=(10, 20, 30), hot=False, flats=True, pattern="slow",
         sections={
             "A": {"melody": "bb4q bb4e. bb4s bb4h | db5q c5e. c5s bb4e. bb4s bb4e. a4s | bb4q bb4e. bb4s bb4h |"
                             "db5q c5e. c5s bb4e. bb4s bb4e. a4s | bb4w",
                   "chords": "Bbm | Bbm F | Bbm | Bbm F | Bbm"},
             "B": {"melody": "f5q. eb5e db5q c5q | db5h. bb4q | ab4q. gb4e f4q eb4q | f4w |"
                             "f5q. eb5e db5q c5q | db5h. bb4q | c5q bb4q a4q c5q | bb4w",
                   "chords": "Bbm | Bbm | Db | Db | Bbm | Bbm | F | Bbm"},
             "T": {"melody": "rh f4h", "chords": "F"},
         },
         form=["A", "T", "B", "rest:1", "A", "B", "rest:2", "A"]),
    Song(id=20039, sound=dict(lead="whistle", attack="harp", accompaniment="nylonguitar", hold="strings", drums="none", reverb=0.34),
         title="Scarborough Fair", author="Traditional", type=5, bpm=108, meter=3, download=0,
         price=0, stars=(8, 15, 25), hot=True, flats=False, pattern="waltz",
         sections={
             "A": {"melody": "d4h d4q | a4h a4q | e4q. f4e e4q | d4h. | rq a4q c5q | d5h c5q | a4q b4q g4q | a4h. |"
                             "d5h d5q | c5h a4q | a4q g4q f4q | e4q c4h | d4h a4q | g4h f4q | e4q d4q c4q | d4h.",
                   "chords": "Dm | Dm | C | Dm | F | C | G | Am | Dm | Am | C | C | Dm | C | C | Dm"},
         },
         form=["A", "A", "rest:1", "A^", "rest:1", "A", "A"]),
    Song(id=20040, sound=dict(lead="koto", accompaniment="koto", accompanimentGain=0.3, hold="shakuhachi", drums="none", reverb=0.36),
         title="Sakura Sakura", author="Traditional", type=5, bpm=72, meter=4, download=0,
         price=200, stars=(8, 15, 25), hot=False, flats=False, pattern="slow",
         sections={
             "A": {"melody": "a4q a4q b4h | a4q a4q b4h | a4q b4q c5q b4q | a4q b4e a4e f4h | e4q c4q e4q f4q |"
                             "e4q e4e c4e b3h | a4q b4q c5q b4q | a4q b4e a4e f4h | e4q c4q e4q f4q | e4q e4e c4e b3h |"
                             "a4q a4q b4h | a4q a4q b4h | e4q f4q b4e a4e f4q | e4w",
                   "chords": "Am | Am | Am | Dm | Am | E | Am | Dm | Am | E | Am | Am | Dm E | E"},
         },
         form=["A", "rest:1", "A^", "rest:2", "A"]),
    Song(id=20041, sound=dict(lead="flute", attack="celesta", accompaniment="harp", hold="strings", drums="none", reverb=0.34),
         title="O Christmas Tree", author="Traditional", type=5, bpm=96, meter=3, download=0,
         price=0, stars=(8, 15, 25), hot=True, flats=False, pattern="waltz",
         sections={
             "P": {"melody": "rh d4q", "chords": "G"},
             "A": {"melody": "g4e. g4s g4q. a4e | b4e. b4s b4q. b4e | a4e b4e c5q f#4q | a4q g4q d4q",
                   "chords": "G | G | D7 | G"},
             "B": {"melody": "d5e d5e b4e e5e. d5s d5e | d5e c5e c5q. c5e | c5e a4e d5q. c5e | c5e b4e b4q. d4e",
                   "chords": "G | C | D | G"},
             "E": {"melody": "g4e. g4s g4q. a4e | b4e. b4s b4q. b4e | a4e b4e c5q f#4q | a4q g4h",
                   "chords": "G | G | D7 | G"},
         },
         form=["P", "A", "A", "B", "E", "rest:1", "P", "A", "A", "B", "E", "rest:2", "P^", "A^", "A^", "B", "E",
               "rest:1", "P", "A", "B", "E"]),
    Song(id=20042, sound=dict(lead="oboe", attack="harp", accompaniment="tremolo", accompanimentGain=0.3, hold="strings", drums="none", reverb=0.4),
         title="Swan Lake", author="Pyotr Ilyich Tchaikovsky", type=5, bpm=72, meter=4, download=1,
         price=400, stars=(10, 20, 30), hot=True, flats=False, pattern="slow",
         sections={
             "A": {"melody": "f#5h. b4e c#5e | d5e e5e f#5h. | d5q f#5h. | d5q f#5h. | b4q d5q b4q g4q | d5q b4h. |"
                             "f#5h. b4e c#5e | d5e e5e f#5h. | d5q f#5h. | d5q f#5h. | b4q d5q b4q g4q | d5q b4h. |"
                             "c#5q d5q e5q f#5q | g5h. f#5q | e5h. d5q | c#5w",
                   "chords": "Bm | Bm | Bm | Bm | G | Bm | Bm | Bm | Bm | Bm | G | Bm | A | G | Em | F#"},
         },
         form=["A", "rest:1", "A", "rest:2", "A"]),
    Song(id=20043, sound=dict(lead="horn", attack="celesta", accompaniment="choir", accompanimentGain=0.3, hold="choir", drums="none", reverb=0.42),
         title="O Come All Ye Faithful", author="John Francis Wade", type=5, bpm=84, meter=4, download=1,
         price=300, stars=(10, 20, 30), hot=False, flats=False, pattern="slow",
         sections={
             "A": {"melody": "rh. g4q | g4h d4q g4q | a4h d4h | b4q a4q b4q c5q | b4h a4q g4q | g4h f#4q e4q |"
                             "f#4q g4q a4q b4q | f#4h e4q. d4e | d4w | d5h c5q b4q | c5h b4h | a4q b4q g4q a4q |"
                             "f#4q. e4e d4q g4q | g4q f#4q g4q a4q | g4h d4q b4q | b4q a4q b4q c5q | b4h a4q b4q |"
                             "c5q b4q a4q g4q | f#4h. g4q | c5h b4h | a4h. g4q | g4w",
                   "chords": "G | G | D | G D | G D | C D | D G | D A7 | D | G | C G | D G | D G | G D | G | G D |"
                             "G D | C G | D G | C G | D | G"},
         },
         form=["A", "rest:1", "A^"]),
]
