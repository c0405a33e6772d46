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
]
