// The parameter file: exact text, round trips, separators, defaults, damaged
// files and the perspective section.
#include "core/paramfixture.h"

#include <QFile>

#include <cmath>
#include <limits>

// Written without a dialog and with '.' and ',' as separators, so the text below is fixed byte for
// byte; the busy count must be back at zero afterwards.
TEST_F(ParamFile, WrittenFileHasTheExactTextKeyOrderAndPointsTimesDz) {
    const tviewpair pair = SamplePair();
    const QString path = Path("pair.prm");
    ASSERT_TRUE(WriteParams(pair, path, false, host_, settings_, {u'.', u','}));
    EXPECT_EQ(host_.SaveAsked, 0);
    EXPECT_EQ(host_.Busy, 0);
    // Sections come in a fixed order and each view lists all fourteen points with caption, x, y
    // and d. Point coordinates are multiplied by the view's dz: an unset point at -1 stays -1 in
    // the left view at dz 1 but becomes -0.5 in the right view at dz 0.5. Custom captions such as
    // "mon point" replace the default one, and small numbers use an upper-case exponent, as in
    // rot=1.5E-6.
    const QByteArray expected = "[Orvanel-3D]\n"
                                "version=1.3\n"
                                "fichier=Parametres\n"
                                "[Stereo]\n"
                                "type=1\n"
                                "[separator]\n"
                                "decimal=.\n"
                                "thousand=,\n"
                                "[Left]\n"
                                "filename=D:\\Photos\\IMG_1234.JPG\n"
                                "posx=0\n"
                                "posy=0\n"
                                "rot=0.0125\n"
                                "autorot=0\n"
                                "mirror=0\n"
                                "dz=1\n"
                                "mancropd=0\n"
                                "mancropl=0\n"
                                "mancropt=0\n"
                                "mancropw=0\n"
                                "mancroph=0\n"
                                "pt[0].c=courant\n"
                                "pt[0].x=-1\n"
                                "pt[0].y=-1\n"
                                "pt[0].d=0\n"
                                "pt[1].c=stereo0\n"
                                "pt[1].x=0\n"
                                "pt[1].y=0\n"
                                "pt[1].d=0\n"
                                "pt[2].c=stereo1\n"
                                "pt[2].x=-1\n"
                                "pt[2].y=-1\n"
                                "pt[2].d=0\n"
                                "pt[3].c=stereo2\n"
                                "pt[3].x=-1\n"
                                "pt[3].y=-1\n"
                                "pt[3].d=0\n"
                                "pt[4].c=reserve\n"
                                "pt[4].x=-1\n"
                                "pt[4].y=-1\n"
                                "pt[4].d=0\n"
                                "pt[5].c=orient1\n"
                                "pt[5].x=-1\n"
                                "pt[5].y=-1\n"
                                "pt[5].d=0\n"
                                "pt[6].c=orient2\n"
                                "pt[6].x=-1\n"
                                "pt[6].y=-1\n"
                                "pt[6].d=0\n"
                                "pt[7].c=dz1\n"
                                "pt[7].x=-1\n"
                                "pt[7].y=-1\n"
                                "pt[7].d=0\n"
                                "pt[8].c=dz2\n"
                                "pt[8].x=-1\n"
                                "pt[8].y=-1\n"
                                "pt[8].d=0\n"
                                "pt[9].c=win1\n"
                                "pt[9].x=-1\n"
                                "pt[9].y=-1\n"
                                "pt[9].d=0\n"
                                "pt[10].c=win2\n"
                                "pt[10].x=-1\n"
                                "pt[10].y=-1\n"
                                "pt[10].d=0\n"
                                "pt[11].c=cadre1\n"
                                "pt[11].x=-1\n"
                                "pt[11].y=-1\n"
                                "pt[11].d=0\n"
                                "pt[12].c=cadre2\n"
                                "pt[12].x=-1\n"
                                "pt[12].y=-1\n"
                                "pt[12].d=0\n"
                                "pt[13].c=reserve\n"
                                "pt[13].x=-1\n"
                                "pt[13].y=-1\n"
                                "pt[13].d=0\n"
                                "[Right]\n"
                                "filename=D:\\Photos\\IMG_1235.JPG\n"
                                "posx=-12.25\n"
                                "posy=3\n"
                                "rot=1.5E-6\n"
                                "autorot=90\n"
                                "mirror=4\n"
                                "dz=0.5\n"
                                "mancropd=1\n"
                                "mancropl=10.5\n"
                                "mancropt=20\n"
                                "mancropw=300\n"
                                "mancroph=200\n"
                                "pt[0].c=courant\n"
                                "pt[0].x=-0.5\n"
                                "pt[0].y=-0.5\n"
                                "pt[0].d=0\n"
                                "pt[1].c=stereo0\n"
                                "pt[1].x=160\n"
                                "pt[1].y=120\n"
                                "pt[1].d=0\n"
                                "pt[2].c=stereo1\n"
                                "pt[2].x=50\n"
                                "pt[2].y=20\n"
                                "pt[2].d=1\n"
                                "pt[3].c=stereo2\n"
                                "pt[3].x=-0.5\n"
                                "pt[3].y=-0.5\n"
                                "pt[3].d=0\n"
                                "pt[4].c=mon point\n"
                                "pt[4].x=-0.5\n"
                                "pt[4].y=-0.5\n"
                                "pt[4].d=0\n"
                                "pt[5].c=orient1\n"
                                "pt[5].x=-0.5\n"
                                "pt[5].y=-0.5\n"
                                "pt[5].d=0\n"
                                "pt[6].c=orient2\n"
                                "pt[6].x=-0.5\n"
                                "pt[6].y=-0.5\n"
                                "pt[6].d=0\n"
                                "pt[7].c=dz1\n"
                                "pt[7].x=-0.5\n"
                                "pt[7].y=-0.5\n"
                                "pt[7].d=0\n"
                                "pt[8].c=dz2\n"
                                "pt[8].x=-0.5\n"
                                "pt[8].y=-0.5\n"
                                "pt[8].d=0\n"
                                "pt[9].c=win1\n"
                                "pt[9].x=-0.5\n"
                                "pt[9].y=-0.5\n"
                                "pt[9].d=0\n"
                                "pt[10].c=win2\n"
                                "pt[10].x=-0.5\n"
                                "pt[10].y=-0.5\n"
                                "pt[10].d=0\n"
                                "pt[11].c=cadre1\n"
                                "pt[11].x=-0.5\n"
                                "pt[11].y=-0.5\n"
                                "pt[11].d=0\n"
                                "pt[12].c=cadre2\n"
                                "pt[12].x=-0.5\n"
                                "pt[12].y=-0.5\n"
                                "pt[12].d=0\n"
                                "pt[13].c=reserve\n"
                                "pt[13].x=-0.5\n"
                                "pt[13].y=-0.5\n"
                                "pt[13].d=0\n";
    // Compares the raw bytes, so any change of key order, number format or line ending fails here.
    EXPECT_EQ(ReadAll(path), expected);
    // Writing records the file's name and its folder, the folder in native separators.
    EXPECT_EQ(PrmFileName, path);
    EXPECT_EQ(settings_.OpenDirPrm, QDir::toNativeSeparators(dir_.path()));
}

// The right view at dz 0.5 stores its stereo1 point as 50,20; reading keeps those file values, and
// dividing by dz gives back 100,40.
TEST_F(ParamFile, HalfSizeViewIsWrittenAtImageScaleAndReadAsStored) {
    const QString path = Path("half.prm");
    ASSERT_TRUE(WriteParams(SamplePair(), path, false, host_, settings_, {u'.', u','}));
    tviewpair read;
    EXPECT_EQ(ReadParams(read, path, true, host_, settings_, {u'.', u','}), tparamread::Read);
    // The reload divides by dz again; until then the points refer to the file.
    EXPECT_EQ(read.ImgRight.dz, 0.5);
    EXPECT_EQ(read.ImgRight.pt[2].x, 50);
    EXPECT_EQ(read.ImgRight.pt[2].y, 20);
    EXPECT_TRUE(read.ImgRight.pt[2].d);
    EXPECT_EQ(read.ImgRight.pt[2].x / read.ImgRight.dz, 100);
    EXPECT_EQ(read.ImgRight.pt[2].y / read.ImgRight.dz, 40);
    // Opening with images triggers a single reload, with the pair's kind.
    EXPECT_EQ(host_.Reloads, std::vector<int>{KindPair});
}

TEST_F(ParamFile, WriteThenReadGivesTheSameParameters) {
    tviewpair pair;
    // Every field is set away from its default, with left and right values mirrored through k so a
    // swap of views would show.
    pair.StereoType = KindCrossed;
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        const double k = v == &pair.ImgLeft ? 1 : -1;
        // The name carries non-ASCII letters and an equals sign, both of which must survive the
        // round trip.
        v->filename = QString::fromUtf8("/photos/été/vue=%1.jpg").arg(k);
        v->posx = 123.25 * k;
        v->posy = -0.0625 * k;
        v->SetRot(6.28);
        v->autorot = 270;
        v->mirror = 8;
        v->mancropd = true;
        v->mancropl = 1.5;
        v->mancropt = 2.75;
        v->mancropw = 1000.125;
        v->mancroph = 3e-7;
        for (int i = 0; i < kPointCount; ++i) {
            // Values above a thousand make the thousands separator matter, and the right view's
            // negative x checks the sign.
            v->PlacePoint(i, 10.5 * i * k, 1234567.125 - i);
            v->pt[i].d = i % 3 == 0;
            // Captions holding a semicolon, brackets and a non-ASCII sign must come back
            // unchanged.
            v->pt[i].c = QString::fromUtf8("point n°%1 ; [x]").arg(i);
        }
    }
    pair.ImgLeft.rot = 0.1; // not exactly representable: 15 digits are enough

    // The second file uses a comma as decimal and a space for thousands, but both are read with
    // '.' and ',': the file's own separator section decides how numbers are read.
    for (const tseparators seps : {tseparators{u'.', u','}, tseparators{u',', u' '}}) {
        const QString path = Path("round.prm");
        ASSERT_TRUE(WriteParams(pair, path, false, host_, settings_, seps));
        tviewpair read;
        EXPECT_EQ(ReadParams(read, path, true, host_, settings_, {u'.', u','}), tparamread::Read);
        EXPECT_EQ(read.StereoType, KindCrossed);
        ExpectSameParameters(read.ImgLeft, pair.ImgLeft);
        ExpectSameParameters(read.ImgRight, pair.ImgRight);
        // The scale is not stored, so it comes back as 1.
        EXPECT_EQ(read.ImgLeft.scale, 1.0);
    }
}

TEST_F(ParamFile, CommaSeparatorFileReadsTheSameAnglesAndChangesNothingGlobal) {
    const QString path = Write("comma.prm", "[separator]\n"
                                            "decimal=,\n"
                                            "thousand=.\n"
                                            "[Left]\n"
                                            "posx=-12,25\n"
                                            "rot=0,0125\n"
                                            "pt[2].x=1,5E-6\n"
                                            "[Right]\n"
                                            "rot=0.0125\n");
    // Locale and system separators are recorded to show that reading a comma file switches neither
    // of them.
    const QString localeBefore = QLocale().name();
    const tseparators before = SystemSeparators();
    tviewpair pair;
    EXPECT_EQ(ReadParams(pair, path, false, host_, settings_, {u'.', u','}), tparamread::Read);
    EXPECT_EQ(pair.ImgLeft.rot, 0.0125);
    EXPECT_EQ(pair.ImgLeft.posx, -12.25);
    EXPECT_EQ(pair.ImgLeft.pt[2].x, 1.5e-6);
    EXPECT_EQ(pair.ImgRight.rot, 0); // written with the wrong separator: its default
    EXPECT_EQ(QLocale().name(), localeBefore);
    EXPECT_EQ(SystemSeparators().decimal, before.decimal);
    EXPECT_EQ(SystemSeparators().thousand, before.thousand);

    // The same file read where the separator is a comma.
    tviewpair again;
    // Read where the system decimal is a comma, the file's declared separators still give the same
    // angle.
    ReadParams(again, path, false, host_, settings_, {u',', u' '});
    EXPECT_EQ(again.ImgLeft.rot, 0.0125);
}

// rot=7 exceeds a full turn and loses 2π, leaving about 0.7168. Values too large (1e300, -1E10),
// infinite, NaN or followed by junk such as 12abc each fall back to the field's default: 0 for
// positions and angles, 1 for dz, -1 for point coordinates.
TEST_F(ParamFile, AnglesAreNormalisedAndNonFiniteOrHugeNumbersTakeTheirDefaults) {
    const QString path = Write("rot.prm", "[Left]\n"
                                          "rot=7\n"
                                          "posx=1e300\n"
                                          "dz=nan\n"
                                          "pt[3].x=inf\n"
                                          "pt[3].y=-1E10\n"
                                          "[Right]\n"
                                          "rot=nan\n"
                                          "posy=-inf\n"
                                          "mancropw=12abc\n");
    tviewpair pair;
    EXPECT_EQ(ReadParams(pair, path, false, host_, settings_, {u'.', u','}), tparamread::Read);
    EXPECT_EQ(pair.ImgLeft.rot, 7 - 6.283185307179586477);
    EXPECT_EQ(pair.ImgLeft.posx, 0);
    EXPECT_EQ(pair.ImgLeft.dz, 1);
    EXPECT_EQ(pair.ImgLeft.pt[3].x, -1);
    EXPECT_EQ(pair.ImgLeft.pt[3].y, -1);
    EXPECT_EQ(pair.ImgRight.rot, 0);
    EXPECT_EQ(pair.ImgRight.posy, 0);
    EXPECT_EQ(pair.ImgRight.mancropw, 0);
    // Infinities of either sign and an upper-case NAN are rejected as well.
    for (const char* text : {"rot=inf", "rot=-inf", "rot=NAN"}) {
        const QString p = Write("r.prm", QByteArray("[Left]\n") + text + "\n");
        tviewpair v;
        ReadParams(v, p, false, host_, settings_, {u'.', u','});
        EXPECT_EQ(v.ImgLeft.rot, 0) << text;
    }
}

// Read without opening images: the parameters are applied, but the current file names, bitmap and
// stereo kind stay.
TEST_F(ParamFile, ApplyingParametersKeepsTheCurrentImagesAndKind) {
    const QString left = Write("a.jpg", "x");
    const QString right = Write("b.jpg", "x");
    tviewpair pair;
    pair.StereoType = KindCrossed;
    pair.ImgLeft.filename = left;
    pair.ImgRight.filename = right;
    pair.ImgLeft.bitmap = NewViewBitmap(40, 30);
    pair.ImgLeft.posy = 99;
    const QString path = Write("apply.prm", "[Stereo]\n"
                                            "type=5\n"
                                            "[Left]\n"
                                            "filename=/elsewhere/other.jpg\n"
                                            "posx=7\n"
                                            "autorot=180\n"
                                            "mirror=8\n"
                                            "dz=2\n"
                                            "mancropd=1\n"
                                            "mancroph=5\n"
                                            "pt[3].x=8\n"
                                            "pt[3].d=1\n");
    EXPECT_EQ(ReadParams(pair, path, false, host_, settings_, {u'.', u','}), tparamread::Read);
    // The file's type=5 is ignored; the kind already in use is kept.
    EXPECT_EQ(pair.StereoType, KindCrossed);
    EXPECT_EQ(pair.ImgLeft.filename, left);
    EXPECT_EQ(pair.ImgRight.filename, right);
    EXPECT_EQ(pair.ImgLeft.bitmap.size(), QSize(40, 30));
    EXPECT_EQ(pair.ImgLeft.posx, 7);
    EXPECT_EQ(pair.ImgLeft.posy, 0); // nothing of the old alignment survives
    EXPECT_EQ(pair.ImgLeft.autorot, 180);
    EXPECT_EQ(pair.ImgLeft.mirror, 8);
    EXPECT_EQ(pair.ImgLeft.dz, 2);
    EXPECT_TRUE(pair.ImgLeft.mancropd);
    EXPECT_EQ(pair.ImgLeft.mancroph, 5);
    EXPECT_EQ(pair.ImgLeft.pt[3].x, 8);
    EXPECT_EQ(pair.ImgLeft.pt[3].y, -1);
    EXPECT_TRUE(pair.ImgLeft.pt[3].d);
    EXPECT_TRUE(host_.RedirectLeft.isEmpty()); // the images are there
    // The reload uses the current kind, and the views are reset exactly once before the values are
    // applied.
    EXPECT_EQ(host_.Reloads, std::vector<int>{KindCrossed});
    EXPECT_EQ(host_.ViewsResetCalls, 1);
}

// Opening with images resets the current point, unlocks the points, turns VisuCurrent on and sets
// CropIndex to 0; type=2 in the file is expected to give KindCrossed.
TEST_F(ParamFile, OpeningWithImagesTakesKindNamesAndFolders) {
    CurPoint = 5;
    PointsLocked = true;
    settings_.VisuCurrent = false;
    settings_.CropIndex = 2;
    const QString path = Write("open.prm", "[Stereo]\n"
                                           "type=2\n"
                                           "[Left]\n"
                                           "filename=D:\\old\\img1.jpg\n"
                                           "[Right]\n"
                                           "filename=/mnt/old/img2.jpg\n");
    tviewpair pair;
    EXPECT_EQ(ReadParams(pair, path, true, host_, settings_, {u'.', u','}), tparamread::Read);
    EXPECT_EQ(pair.StereoType, KindCrossed);
    EXPECT_EQ(pair.ImgLeft.filename, "D:\\old\\img1.jpg");
    EXPECT_EQ(pair.ImgRight.filename, "/mnt/old/img2.jpg");
    // Each view's open folder becomes the folder of its image, in native separators, even for a
    // Windows path.
    EXPECT_EQ(settings_.OpenDirL, QDir::toNativeSeparators("D:/old"));
    EXPECT_EQ(settings_.OpenDirR, QDir::toNativeSeparators("/mnt/old"));
    EXPECT_EQ(settings_.CropIndex, 0);
    EXPECT_EQ(CurPoint, 0);
    EXPECT_FALSE(PointsLocked);
    EXPECT_TRUE(settings_.VisuCurrent);
    EXPECT_EQ(PrmFileName, path);
    EXPECT_EQ(settings_.OpenDirPrm, QDir::toNativeSeparators(dir_.path()));
    EXPECT_EQ(host_.Busy, 0);
}

// With no Stereo section the kind falls back to KindSingle, and the file names are cleared
// although the pair had one.
TEST_F(ParamFile, MissingSectionsAndKeysGiveTheDefaults) {
    const QString path = Write("empty.prm", "[Left]\n"
                                            "pt[5].x=3\n");
    tviewpair pair;
    pair.StereoType = KindCrossed;
    pair.ImgLeft.filename = "kept.jpg";
    EXPECT_EQ(ReadParams(pair, path, true, host_, settings_, {u'.', u','}), tparamread::Read);
    EXPECT_EQ(pair.StereoType, KindSingle); // no "Stereo" section
    EXPECT_EQ(host_.Reloads, std::vector<int>{KindSingle});
    EXPECT_EQ(pair.ImgLeft.filename, "");
    for (const timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        EXPECT_EQ(v->posx, 0);
        EXPECT_EQ(v->rot, 0);
        EXPECT_EQ(v->dz, 1);
        EXPECT_EQ(v->autorot, 0);
        EXPECT_FALSE(v->mancropd);
        for (int i = 0; i < kPointCount; ++i) {
            EXPECT_EQ(v->pt[i].c, "") << i; // not the table caption
            EXPECT_EQ(v->pt[i].y, -1);
            EXPECT_FALSE(v->pt[i].d);
        }
    }
    EXPECT_EQ(pair.ImgLeft.pt[5].x, 3);
    // Views without a file have nothing to look for.
    EXPECT_TRUE(host_.RedirectLeft.isEmpty());
}

TEST_F(ParamFile, EightBitFileKeepsItsAccentedNames) {
    // "é" and "°" as an older 8-bit writer left them (Windows-1252).
    const QString path = Write("old.prm", "[Left]\n"
                                          "filename=C:\\Vues\\\xE9t\xE9.jpg\n"
                                          "pt[0].c=n\xB0 1\n");
    tviewpair pair;
    ReadParams(pair, path, true, host_, settings_, {u'.', u','});
    EXPECT_EQ(pair.ImgLeft.filename, QString::fromUtf8("C:\\Vues\\été.jpg"));
    EXPECT_EQ(pair.ImgLeft.pt[0].c, QString::fromUtf8("n° 1"));
}

// The first value of a key wins even across a repeated section: the second [Left] cannot change
// posx from 1, but it still supplies posy, which appears nowhere earlier.
TEST_F(ParamFile, RepeatedKeysKeepTheFirstValue) {
    const QString path = Write("dup.prm", "[Left]\n"
                                          "posx=1\n"
                                          "posx=2\n"
                                          "[Right]\n"
                                          "posy=3\n"
                                          "[Left]\n"
                                          "posx=4\n"
                                          "posy=5\n");
    tviewpair pair;
    ReadParams(pair, path, false, host_, settings_, {u'.', u','});
    EXPECT_EQ(pair.ImgLeft.posx, 1);
    EXPECT_EQ(pair.ImgLeft.posy, 5);
    EXPECT_EQ(pair.ImgRight.posy, 3);
}

// An empty decimal separator makes the numbers unreadable: the result is Partial, the views keep
// their reset defaults, one message names the file and the pair is still reloaded once.
TEST_F(ParamFile, EmptyDecimalSeparatorLeavesTheViewsResetAndTellsTheUser) {
    const QString path = Write("nodec.prm", "[separator]\n"
                                            "decimal=\n"
                                            "thousand=,\n"
                                            "[Left]\n"
                                            "posx=5\n"
                                            "autorot=90\n");
    tviewpair pair;
    EXPECT_EQ(ReadParams(pair, path, false, host_, settings_, {u'.', u','}), tparamread::Partial);
    EXPECT_EQ(pair.ImgLeft.posx, 0);
    EXPECT_EQ(pair.ImgLeft.autorot, 0);
    ASSERT_EQ(host_.Messages.size(), 1);
    EXPECT_TRUE(host_.Messages[0].contains(path));
    EXPECT_EQ(host_.Reloads.size(), 1u);
}

// The space is trimmed away, leaving an empty thousands separator, which must not be taken for the
// empty decimal case above; 5,5 reads as 5.5 with no message.
TEST_F(ParamFile, EmptyThousandsSeparatorDoesNotSpoilTheFile) {
    // Written where the thousands separator is a space: the line is trimmed.
    const QString path = Write("space.prm", "[separator]\n"
                                            "decimal=,\n"
                                            "thousand= \n"
                                            "[Left]\n"
                                            "posx=5,5\n");
    tviewpair pair;
    EXPECT_EQ(ReadParams(pair, path, false, host_, settings_, {u'.', u','}), tparamread::Read);
    EXPECT_EQ(pair.ImgLeft.posx, 5.5);
    EXPECT_TRUE(host_.Messages.isEmpty());
}

// With a comma decimal these read as zero, negative, tiny and huge magnifications. Each gives
// Refused, and a refusal leaves the pair as it was: no reset, no reload, and one message quoting
// the bad line and its section. A new host per case makes every count start at zero.
TEST_F(ParamFile, MagnificationThatIsNotPositiveIsRefusedAndThePairKept) {
    for (const char* dz : {"0", "-1", "-0,5", "1E-9", "1E9"}) {
        tfakehost host(settings_);
        tviewpair pair;
        pair.ImgLeft.filename = "mine.jpg";
        pair.ImgLeft.posx = 42;
        pair.StereoType = KindPair;
        const QString path = Write("dz.prm", QByteArray("[separator]\ndecimal=,\n"
                                                        "[Left]\nposx=1\n[Right]\ndz=") +
                                                 dz + "\n");
        EXPECT_EQ(ReadParams(pair, path, true, host, settings_, {u'.', u','}), tparamread::Refused)
            << dz;
        EXPECT_EQ(pair.ImgLeft.posx, 42);
        EXPECT_EQ(pair.ImgLeft.filename, "mine.jpg");
        EXPECT_EQ(pair.StereoType, KindPair);
        ASSERT_EQ(host.Messages.size(), 1);
        EXPECT_TRUE(host.Messages[0].contains(QString("dz=") + dz))
            << host.Messages[0].toStdString();
        EXPECT_TRUE(host.Messages[0].contains("[Right]"));
        EXPECT_TRUE(host.Reloads.empty());
        EXPECT_EQ(host.ViewsResetCalls, 0);
        EXPECT_EQ(host.Busy, 0);
    }
}

TEST_F(ParamFile, FileThatIsMissingOrNotAFileIsRefusedWithAMessage) {
    PrmFileName = "before.prm";
    // Both a path that does not exist and a folder are refused; this call relies on ReadParams'
    // default separators.
    for (const QString& path : {Path("nothere.prm"), QDir::toNativeSeparators(dir_.path())}) {
        tfakehost host(settings_);
        tviewpair pair;
        pair.ImgLeft.posx = 42;
        EXPECT_EQ(ReadParams(pair, path, true, host, settings_), tparamread::Refused);
        EXPECT_EQ(pair.ImgLeft.posx, 42);
        ASSERT_EQ(host.Messages.size(), 1);
        EXPECT_TRUE(host.Messages[0].contains(path));
        EXPECT_TRUE(host.Reloads.empty());
        EXPECT_TRUE(host.RedirectLeft.isEmpty());
        EXPECT_EQ(host.Busy, 0);
    }
    // A refused file does not become the current parameter file.
    EXPECT_EQ(PrmFileName, "before.prm");
}

TEST_F(ParamFile, TenMegabytesOfGarbageReadAsDefaults) {
    // A fixed seed makes the same bytes every run; each byte is the top eight bits of one step of
    // the sequence.
    QByteArray garbage(10 * 1024 * 1024, '\0');
    quint32 seed = 12345;
    for (char& c : garbage) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    const QString path = Write("garbage.prm", garbage);
    tviewpair pair;
    pair.ImgLeft.posx = 42;
    const tparamread result = ReadParams(pair, path, true, host_, settings_, {u'.', u','});
    // Garbage may give Read or Partial but never Refused; every field keeps its default and the
    // pair is reloaded once.
    EXPECT_NE(result, tparamread::Refused);
    EXPECT_EQ(pair.ImgLeft.dz, 1);
    EXPECT_EQ(pair.ImgLeft.posx, 0);
    EXPECT_EQ(host_.Reloads.size(), 1u);

    // Far beyond any parameter file: not parsed at all.
    const QString huge = Write("huge.prm", QByteArray(17 * 1024 * 1024, 'a'));
    // The 17 MiB file is refused with one message while the 10 MiB one above was parsed, so the
    // size limit lies between the two.
    tfakehost host(settings_);
    EXPECT_EQ(ReadParams(pair, huge, true, host, settings_), tparamread::Refused);
    EXPECT_EQ(host.Messages.size(), 1);
}

TEST_F(ParamFile, PerspectiveSectionComesLastAndReadsBackWithEitherSeparator) {
    tviewpair pair = SamplePair();
    // The three-value form leaves roll at 0, which is written as leftroll=0.
    pair.ImgLeft.keystone = Keystone{-0.75, 0.5, 4321.5};
    pair.ImgRight.keystone = Keystone{0.75, -0.5, 2000, 0.25};
    for (const QChar dec : {QChar(u'.'), QChar(u',')}) {
        const QString path = Path("keystone.prm");
        QFile::remove(path);
        ASSERT_TRUE(WriteParams(pair, path, false, host_, settings_, {dec, u' '}));
        const QByteArray text = ReadAll(path);
        // The section ends the file; numbers use the chosen decimal, and 4321.5 is written without
        // the space thousands separator.
        const QByteArray expected =
            QByteArray("[Perspective]\nleftyaw=-0") + char(dec.unicode()) + "75\nleftpitch=0" +
            char(dec.unicode()) + "5\nleftfocal=4321" + char(dec.unicode()) +
            "5\nleftroll=0\nrightyaw=0" + char(dec.unicode()) + "75\nrightpitch=-0" +
            char(dec.unicode()) + "5\nrightfocal=2000\nrightroll=0" + char(dec.unicode()) + "25\n";
        EXPECT_TRUE(text.endsWith(expected)) << text.right(200).toStdString();
        tviewpair read;
        ASSERT_EQ(ReadParams(read, path, true, host_, settings_, {u'.', u','}), tparamread::Read);
        EXPECT_EQ(read.ImgLeft.keystone.yawDegrees, -0.75);
        EXPECT_EQ(read.ImgLeft.keystone.pitchDegrees, 0.5);
        EXPECT_EQ(read.ImgLeft.keystone.focal, 4321.5);
        EXPECT_EQ(read.ImgRight.keystone.yawDegrees, 0.75);
        EXPECT_EQ(read.ImgRight.keystone.focal, 2000);
        EXPECT_EQ(read.ImgRight.keystone.rollDegrees, 0.25);
    }
    // Without corrections the file has no such section, and a file without it
    // reads as no correction even over views that had one.
    const QString plain = Path("plain.prm");
    ASSERT_TRUE(WriteParams(SamplePair(), plain, false, host_, settings_, {u'.', u','}));
    EXPECT_FALSE(ReadAll(plain).contains("Perspective"));
    // A copy of the pair with corrections shows that reading a file without the section clears
    // them.
    tviewpair read = pair;
    ASSERT_EQ(ReadParams(read, plain, true, host_, settings_, {u'.', u','}), tparamread::Read);
    EXPECT_TRUE(read.ImgLeft.keystone.IsNone());
    EXPECT_TRUE(read.ImgRight.keystone.IsNone());
}

// Each case breaks one limit: a yaw of 46, a pitch of -45.5 in comma form, a focal of zero,
// negative or 1E12, or a roll of 60.
TEST_F(ParamFile, PerspectiveThatNoCameraNeedsIsRefusedAndThePairKept) {
    const struct {
        const char* lines;
        const char* view;
    } cases[] = {
        {"leftyaw=46\nleftfocal=1000\n", "[Left]"},
        {"rightpitch=-45,5\nrightfocal=1000\n", "[Right]"},
        {"rightyaw=1\nrightfocal=0\n", "[Right]"},
        {"leftyaw=1\nleftfocal=-5\n", "[Left]"},
        {"rightyaw=1\nrightfocal=1E12\n", "[Right]"},
        {"leftroll=60\nleftfocal=1000\n", "[Left]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        tfakehost host(settings_);
        tviewpair pair;
        pair.ImgLeft.filename = "mine.jpg";
        // The existing correction with yaw 1 must still be there after the refusal.
        pair.ImgLeft.keystone = Keystone{1, 0, 800};
        const QString path = Write("bad.prm", QByteArray("[separator]\ndecimal=,\n[Left]\nposx=1\n"
                                                         "[Perspective]\n") +
                                                  c.lines);
        EXPECT_EQ(ReadParams(pair, path, true, host, settings_, {u'.', u','}), tparamread::Refused);
        EXPECT_EQ(pair.ImgLeft.filename, "mine.jpg");
        EXPECT_EQ(pair.ImgLeft.keystone.yawDegrees, 1);
        ASSERT_EQ(host.Messages.size(), 1);
        // The message names the view's section, [Left] or [Right], although the keys sit in
        // [Perspective].
        EXPECT_TRUE(host.Messages[0].contains(c.view)) << host.Messages[0].toStdString();
        EXPECT_TRUE(host.Reloads.empty());
    }
}
