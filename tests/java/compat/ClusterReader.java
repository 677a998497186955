import com.morvane.TzJavaApi;

/**
 * A program as existing ones are written: compiled for Java 8 against a
 * declaration of the API with {@code long idCluster} (java/declared), and
 * run with whatever jar of the API the user has. It reads the whole cluster
 * list of key server 0 through the raw API, nine clusters an answer, and
 * checks every cluster against the key file clusters.ini (cluster i: name
 * Ci, firm code 1000 + i, user code i). Prints one line and exits 0 when all
 * 200 are there as the file gives them, 1 otherwise.
 */
public final class ClusterReader {
    private static final int CLUSTERS = 200;

    private ClusterReader() {}

    public static void main(String[] args) {
        int read = 0;
        while (true) {
            TzJavaApi.TZMCLUSTERLIST list = new TzJavaApi.TZMCLUSTERLIST();
            list.atzmclu = new TzJavaApi.TZMCLUSTER[9];
            for (int i = 0; i < list.atzmclu.length; i++) {
                list.atzmclu[i] = new TzJavaApi.TZMCLUSTER();
                list.atzmclu[i].szName = new StringBuffer();
            }
            if (TzJavaApi.TzmQueryNetCluster(0, 0, read, list) == 0) {
                fail("TzmQueryNetCluster from " + read + ": runtime error " + TzJavaApi.TzbGetLastError());
            }
            int count = list.cEntry & 0xFFFF;
            for (int i = 0; i < count; i++) {
                TzJavaApi.TZMCLUSTER c = list.atzmclu[i];
                long id = c.idCluster;  // a long in this declaration, as in the API jar
                long expected = read + i + 1;
                if (id != expected || !("C" + expected).equals(c.szName.toString()) || c.ulFirmCode != 1000 + expected
                        || c.ulUserCode != expected) {
                    fail("cluster " + expected + ": id " + id + ", name " + c.szName + ", codes " + c.ulFirmCode
                            + "/" + c.ulUserCode);
                }
            }
            read += count;
            if (list.cSubsequent == 0 || count == 0) {
                break;
            }
        }
        if (read != CLUSTERS) {
            fail(read + " of " + CLUSTERS + " clusters");
        }
        System.out.println("clusters: " + read + " of " + CLUSTERS + ", ids 1 to " + read);
    }

    private static void fail(String why) {
        System.out.println("clusters: " + why);
        System.exit(1);
    }
}
